/*
 * Keeps form descriptions in one map by class name, filled by FormResource constructors and read
 * by LoadFormResource, which throws for an unknown name.
 */
#include "WebFormResource.h"

#include "ui/seam/Exception.h"
#include "ui/seam/Seam.h"

#include <map>
#include <string>

namespace ui::web {
namespace {

// Made on first use: the registering objects are static too, in other sources.
std::map<std::string, std::string, std::less<>>& Resources()
{
    static std::map<std::string, std::string, std::less<>> resources;
    return resources;
}

} // namespace

FormResource::FormResource(std::string_view className, const unsigned char* text, std::size_t size)
{
    // Copies exactly size bytes, so the text needs no terminating zero; a second registration of a
    // name replaces the first.
    Resources()[std::string(className)] = std::string(reinterpret_cast<const char*>(text), size);
}

} // namespace ui::web

std::string ui::backend::LoadFormResource(std::string_view className)
{
    const auto& resources = web::Resources();
    // The map's std::less<> lets find compare the string_view without building a string.
    const auto found = resources.find(className);
    if (found == resources.end())
        throw Exception("the program holds no form description for \"" + std::string(className) + "\"");
    return found->second;
}
