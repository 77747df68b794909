/*
 * Reads a form's description whole into a string, its bytes unchanged; a class name without a
 * resource throws.
 */
#include "ui/seam/Exception.h"
#include "ui/seam/Seam.h"

#include <QFile>

// Form descriptions are compiled in as Qt resources under :/forms/<class>.
std::string ui::backend::LoadFormResource(std::string_view className)
{
    const std::string name(className);
    QFile file(QStringLiteral(":/forms/") + QString::fromStdString(name));
    if (!file.open(QIODevice::ReadOnly))
        throw Exception("the program holds no form description for \"" + name + "\"");
    const QByteArray bytes = file.readAll();
    // The size is passed along, so a NUL byte does not cut the description short.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
