/*
 * Keeps one process-wide factory; forRepository returns null until setFactory installs one, else a
 * new handler.
 */
#include "TraceSaveHandler.h"

namespace {
TraceSaveHandler::Factory& factory()
{
    static TraceSaveHandler::Factory made;
    return made;
}
} // namespace

std::unique_ptr<TraceSaveHandler> TraceSaveHandler::forRepository()
{
    return factory() ? factory()() : nullptr;
}

void TraceSaveHandler::setFactory(Factory made)
{
    factory() = std::move(made);
}
