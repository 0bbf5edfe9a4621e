#include "TraceSaveHandler.h"

std::unique_ptr<TraceSaveHandler> TraceSaveHandler::forRepository()
{
    // The save dialog and the record files are not part of the program yet.
    return nullptr;
}
