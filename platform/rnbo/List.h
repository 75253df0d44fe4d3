#pragma once

#include "rnbo/Types.h"

namespace RNBO
{
/** A growable list of doubles whose memory comes from the platform hook.

    An index at or beyond the length is reported once through the platform
    ("list index out of range"); reading there yields 0 and writing there
    goes to a scratch element, so a faulty index never touches foreign memory.

    Growing can allocate; everything else (including shrinking and clear())
    does not. */
class List
{
public:
    List() = default;
    ~List();
    List (const List& other);
    List& operator= (const List& other);
    List (List&& other) noexcept;
    List& operator= (List&& other) noexcept;

    Index length() const noexcept { return size; }
    Index getCapacity() const noexcept { return capacity; }

    /** Makes room for at least count elements without changing the length. */
    void reserve (Index count);
    /** Changes the length; new elements are 0. */
    void resize (Index newLength);
    void push (double value);
    void clear() noexcept { size = 0; }

    /** Removes count elements starting at start (clipped to the list). */
    void erase (Index start, Index count) noexcept;

    double& operator[] (Index index) noexcept;
    double operator[] (Index index) const noexcept;

    /** Exchanges the elements at i and j. */
    void swap (Index i, Index j) noexcept;

private:
    bool inRange (Index index) const noexcept;

    double* data = nullptr;
    Index size = 0;
    Index capacity = 0;
    double scratch = 0.0;
};
} // namespace RNBO
