/*
 * Forwards drainEvents to whichever queued interface is currently linked, reading the atomic link
 * afresh on each call.
 */
#include "rnbo/EventHandler.h"

#include "rnbo/ParameterEventInterface.h"

namespace RNBO
{
EventHandler::~EventHandler() = default;

void EventHandler::drainEvents()
{
    if (auto* eventInterface = linkedInterface.load())
        eventInterface->drainEvents();
}

void EventHandler::linkToParameterInterface (ParameterEventInterface* eventInterface) noexcept
{
    linkedInterface.store (eventInterface);
}
} // namespace RNBO
