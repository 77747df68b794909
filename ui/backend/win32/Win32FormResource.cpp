/*
 * Copies a form's description out of the running executable's resources into a string, and throws
 * when it cannot be found or loaded.
 */
#include "WindowsHeaders.h"
#include "ui/seam/Exception.h"
#include "ui/seam/Seam.h"

// Form descriptions are compiled in as RCDATA resources named after their class.
std::string ui::backend::LoadFormResource(std::string_view className)
{
    const std::string name(className);
    const HRSRC resource =
        ::FindResourceW(nullptr, ui::win32::Wide(name).c_str(), reinterpret_cast<LPCWSTR>(RT_RCDATA));
    const HGLOBAL loaded = resource ? ::LoadResource(nullptr, resource) : nullptr;
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    if (!bytes)
        throw Exception("the program holds no form description for \"" + name + "\"");
    // The length comes from the resource itself, so zero bytes inside a description do not cut it
    // short.
    return std::string(static_cast<const char*>(bytes), ::SizeofResource(nullptr, resource));
}
