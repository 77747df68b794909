#include "QtFonts.h"

#include "QtText.h"

#include <QFile>
#include <QFontDatabase>
#include <QRawFont>
#include <QSet>

#include <algorithm>
#include <cmath>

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

// The em of a face whose cell (em plus internal leading) is `cell` pixels:
// Windows measures the cell by the OS/2 table's usWinAscent + usWinDescent.
int EmForCell(const QFont& face, int cell)
{
    const QRawFont raw = QRawFont::fromFont(face);
    const QByteArray os2 = raw.isValid() ? raw.fontTable("OS/2") : QByteArray();
    if (os2.size() < 78 || raw.unitsPerEm() <= 0)
        return cell;
    const auto word = [&os2](int at) {
        return (static_cast<unsigned char>(os2[at]) << 8) | static_cast<unsigned char>(os2[at + 1]);
    };
    const int winHeight = word(74) + word(76);
    if (winHeight <= 0)
        return cell;
    return static_cast<int>(std::lround((static_cast<double>(cell) * raw.unitsPerEm()) / winHeight));
}

} // namespace

QFont ToQFont(const TFont& font, int pixelsPerInch)
{
    QFont qfont(ToQString(font.Name));
    const int perInch = pixelsPerInch > 0 ? pixelsPerInch : 96;
    // To Qt's logical pixels, 96 to the inch, rounded as MulDiv does.
    const auto logical = [perInch](int pixels) { return (pixels * 96 + perInch / 2) / perInch; };
    if (font.Height < 0) {
        qfont.setPixelSize(std::max(1, logical(-font.Height)));
    } else if (font.Height > 0) {
        // The cell height: the face must be the one drawn with to be measured.
        ProvideFontFamily(qfont.family());
        qfont.setPixelSize(std::max(1, EmForCell(qfont, logical(font.Height))));
    }
    // 0: the toolkit's default size.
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
    // Recorded before the search, so that a family with no entry or no file is not looked for
    // again.
    provided.insert(family);
    for (const PrivateFace& face : kPrivateFaces) {
        const QString file = QString::fromLatin1(face.file);
        if (family.compare(QLatin1String(face.family), Qt::CaseInsensitive) == 0 && QFile::exists(file))
            QFontDatabase::addApplicationFont(file);
    }
}

} // namespace ui::qt
