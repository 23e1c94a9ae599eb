// name_filters.cpp - a clsDialog filter as Qt name filters.
#include "app/name_filters.h"

namespace app {
namespace {

// Turns one pattern text into Qt's space-separated form: "*.txt; *.*" gives "*.txt *", with empty
// pieces skipped and blanks trimmed.
QString qtPatterns(const QString& patterns) {
    QStringList out;
    for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        out << (trimmed == QStringLiteral("*.*") ? QStringLiteral("*") : trimmed);
    }
    return out.join(u' ');
}

}  // namespace

QStringList nameFilters(const std::string& filter) {
    QStringList parts = QString::fromStdString(filter).split(QChar(u'\0'));
    // "A\0*.txt\0" splits into "A", "*.txt" and an empty part. An empty filter ends as no parts,
    // so the result is an empty list.
    if (!parts.isEmpty() && parts.back().isEmpty()) parts.removeLast();  // the closing NUL
    QStringList filters;
    // A last description without its pattern part is ignored.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = qtPatterns(parts[i + 1]);
        if (!patterns.isEmpty()) filters << parts[i] + QStringLiteral(" (") + patterns + u')';
    }
    return filters;
}

}  // namespace app
