/*
 * Converts text through UTF-16, the form QString stores, so neither direction depends on the
 * locale.
 */
#include "QtText.h"

#include "ui/seam/Text.h"

namespace ui::qt {

QString ToQString(const std::string& text)
{
    const std::u16string converted = Utf16FromWindows1252(text);
    return QString::fromUtf16(converted.data(), static_cast<qsizetype>(converted.size()));
}

std::string FromQString(const QString& text)
{
    // The explicit length keeps any NUL inside the text.
    return Windows1252FromUtf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}

} // namespace ui::qt
