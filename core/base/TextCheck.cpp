/*
 * Sorts out the UTF-16 units that no stored text may carry: control characters and surrogate
 * halves without their partner. It then turns texts into the forms messages use. VisibleText
 * escapes those units, QuotedText escapes, cuts and frames a text, and RowWords and FirstLines
 * build the shared naming of a row and the capped list of rows.
 */
#include "core/base/TextCheck.h"

#include <algorithm>

namespace qm {

bool IsControlChar(char16_t u) { return u < 0x20 || (u >= 0x7F && u <= 0x9F); }

bool IsLoneSurrogateAt(QStringView text, qsizetype i) {
    const QChar c = text[i];
    if (c.isHighSurrogate()) return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    if (c.isLowSurrogate()) return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

bool HasLoneSurrogate(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i].isSurrogate() && IsLoneSurrogateAt(text, i)) return true;
    return false;
}

qsizetype FirstUnsafeChar(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (IsControlChar(text[i].unicode()) || IsLoneSurrogateAt(text, i)) return i;
    return -1;
}

QString VisibleText(QStringView text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u == '\t')
            out += QStringLiteral("\\t");
        else if (u == '\n')
            out += QStringLiteral("\\n");
        else if (u == '\r')
            out += QStringLiteral("\\r");
        else if (IsControlChar(u))
            out += QStringLiteral("\\x") + QString::number(int(u), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else if (IsLoneSurrogateAt(text, i))
            out += QStringLiteral("\\u") + QString::number(int(u), 16).toUpper();
        else
            out += text[i];
    }
    return out;
}

QString QuotedText(QStringView text, QStringView open, QStringView close, qsizetype cutAfter) {
    // Every unit shows as at least one, so reading cutAfter + 1 units tells whether the text is
    // longer than the cut. A 30-unit text with cutAfter 24 gives more than 24 shown units, which
    // are cut to 24 and followed by "…".
    cutAfter = std::max(cutAfter, kQuotedChars);
    // Every character shows as one or more: a text is read no further than the cut.
    QString shown = VisibleText(text.left(cutAfter + 1));
    if (shown.size() > cutAfter) {
        // Not between the two halves of a pair.
        const qsizetype cut = shown[cutAfter - 1].isHighSurrogate() ? cutAfter - 1 : cutAfter;
        shown = shown.left(cut) + QStringLiteral("…");
    }
    return open.toString() + shown + close.toString();
}

QString FirstLines(const QStringList& lines, qsizetype shown) {
    if (lines.size() <= shown) return lines.join(u'\n');
    // With 13 lines and shown 10, the first ten are joined and one more line says that 3 others
    // remain.
    return lines.mid(0, shown).join(u'\n') + QStringLiteral("\n……另有%1行同样未保存。").arg(lines.size() - shown);
}

QString RowWords(int shownRow, QStringView name) {
    const QString row = QStringLiteral("第%1行").arg(shownRow);
    return name.isEmpty() ? row : row + QuotedText(name, u"（", u"）");
}

}  // namespace qm
