#include "QtFonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QSet>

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
