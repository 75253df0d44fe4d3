/*
 * Keeps a length and a capacity over one block from the platform's realloc. Growth goes through
 * reserve, shrinking only lowers the length, copies duplicate the elements and moves hand the
 * block over. Every indexed access goes through inRange.
 */
#include "rnbo/List.h"

#include "rnbo/PlatformInterface.h"

#include <utility>

namespace RNBO
{
List::~List()
{
    PlatformInterface::get()->free (data);
}

List::List (const List& other)
{
    *this = other;
}

List& List::operator= (const List& other)
{
    if (this != &other)
    {
        resize (other.size);
        PlatformInterface::get()->memcpy (data, other.data, other.size * sizeof (double));
    }

    return *this;
}

List::List (List&& other) noexcept
    : data (std::exchange (other.data, nullptr))
    , size (std::exchange (other.size, 0))
    , capacity (std::exchange (other.capacity, 0))
{
}

List& List::operator= (List&& other) noexcept
{
    if (this != &other)
    {
        PlatformInterface::get()->free (data);
        data = std::exchange (other.data, nullptr);
        size = std::exchange (other.size, 0);
        capacity = std::exchange (other.capacity, 0);
    }

    return *this;
}

void List::reserve (Index count)
{
    if (count <= capacity)
        return;

    // On failure realloc returns nullptr, and the old block and capacity stay as they were.
    auto* grown = static_cast<double*> (PlatformInterface::get()->realloc (data, count * sizeof (double)));

    if (grown == nullptr)
        return;

    data = grown;
    capacity = count;
}

void List::resize (Index newLength)
{
    if (newLength > capacity)
        reserve (newLength);

    if (newLength > capacity)
        return; // out of memory: keep the old length

    if (newLength > size)
        PlatformInterface::get()->memset (data + size, 0, (newLength - size) * sizeof (double));

    size = newLength;
}

void List::push (double value)
{
    if (size == capacity)
        reserve (capacity < 4 ? 8 : capacity * 2);

    if (size < capacity)
        data[size++] = value;
}

void List::erase (Index start, Index count) noexcept
{
    if (start >= size)
        return;

    // Example: with length 5, start 3 and count 10, count is clipped to 2 and the length becomes
    // 3.
    if (count > size - start)
        count = size - start;

    for (Index i = start + count; i < size; ++i)
        data[i - count] = data[i];

    size -= count;
}

bool List::inRange (Index index) const noexcept
{
    if (index < size)
        return true;

    PlatformInterface::get()->reportError (PlatformInterface::ErrorCode::ListIndexOutOfRange, "list index out of range");
    return false;
}

double& List::operator[] (Index index) noexcept
{
    if (inRange (index))
        return data[index];

    // A read through this reference sees 0; a write lands here and is lost.
    scratch = 0.0;
    return scratch;
}

double List::operator[] (Index index) const noexcept
{
    return inRange (index) ? data[index] : 0.0;
}

void List::swap (Index i, Index j) noexcept
{
    // Both indices are checked, so a bad one leaves the list unchanged.
    if (inRange (i) && inRange (j))
        std::swap (data[i], data[j]);
}
} // namespace RNBO
