// A page loads no libraries at run time.
#include "platform/RuntimeLibrary.h"

namespace kerno {

void* RuntimeLibrary::Open(const char* file, std::string& error) {
    error = std::string(file) + " is not available in the browser build";
    return nullptr;
}

void RuntimeLibrary::Close(void*) {}

void* RuntimeLibrary::Function(void*, const char*) {
    return nullptr;
}

} // namespace kerno
