#include "QtFonts.h"

#include "QtText.h"

#include <QFile>
#include <QFontDatabase>
#include <QSet>

#include <algorithm>

namespace ui::qt {
namespace {

struct PrivateFace {
    const char* family;
    const char* file;
};

// fonts-wine carries a Tahoma metric-compatible with the Windows face, for
// Wine's own use, in a folder the desktop's fontconfig does not read.
constexpr PrivateFace kPrivateFaces[] = {
    {"Tahoma", "/usr/share/wine/fonts/tahoma.ttf"},
    {"Tahoma", "/usr/share/wine/fonts/tahomabd.ttf"},
};

} // namespace

QFont ToQFont(const TFont& font, int pixelsPerInch)
{
    QFont qfont(ToQString(font.Name));
    const int designPixels = font.Height < 0 ? -font.Height : font.Height;
    const int perInch = pixelsPerInch > 0 ? pixelsPerInch : 96;
    qfont.setPixelSize(std::max(1, (designPixels * 96 + perInch / 2) / perInch));
    qfont.setBold(font.Style.Contains(fsBold));
    qfont.setItalic(font.Style.Contains(fsItalic));
    qfont.setUnderline(font.Style.Contains(fsUnderline));
    qfont.setStrikeOut(font.Style.Contains(fsStrikeOut));
    return qfont;
}

void ProvideFontFamily(const QString& family)
{
    static QSet<QString> provided;
    if (provided.contains(family))
        return;
    provided.insert(family);
    for (const PrivateFace& face : kPrivateFaces) {
        const QString file = QString::fromLatin1(face.file);
        if (family.compare(QLatin1String(face.family), Qt::CaseInsensitive) == 0 && QFile::exists(file))
            QFontDatabase::addApplicationFont(file);
    }
}

} // namespace ui::qt
