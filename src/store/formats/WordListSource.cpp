/*
 * Helpers that several word-list format readers share. They name columns by header words,
 * recognise bracketed pronunciations, and judge whether sample cells are mostly Chinese or English
 * so that swapped columns can be warned about. They also make a list's own name fit as a book
 * title, flatten Anki field HTML into plain text, and write a list's bytes to disk. The functions
 * keep no state. SwappedColumnsWarning rests on ColumnLanguage, which rests on HasCjk, and
 * Unbracketed rests on IsBracketed.
 */
#include "store/formats/WordListSource.h"

#include <QDir>
#include <QSaveFile>

#include <optional>

QString NativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

TRole RoleOfName(QString name) {
    // Trimming and lower-casing first lets " Word " and "WORD" both match "word". No name appears
    // in two of the lists, so the order of the tests does not change any result.
    name = name.trimmed().toLower();
    static const QStringList terms = {"word", "term", "front", "english", "en",  "spelling",
                                      "单词", "英文", "词语",  "英语",    "正面"};
    static const QStringList meanings = {"meaning", "definition", "back", "chinese", "zh",   "translation",
                                         "释义",    "中文",       "词义", "意思",    "翻译", "背面"};
    static const QStringList phonetics = {"phonetic", "phonetics", "pronunciation", "ipa", "音标", "发音"};
    if (terms.contains(name)) return TRole::Term;
    if (meanings.contains(name)) return TRole::Meaning;
    if (phonetics.contains(name)) return TRole::Phonetic;
    return TRole::None;
}

// "[ˈæpl]" or "/ˈæpl/": a value that is a pronunciation by its look.
bool IsBracketed(QStringView text) {
    text = text.trimmed();
    // Under three characters there is no room for both marks and something between them, so "[]",
    // "//" and a lone "/" are not bracketed.
    if (text.size() < 3) return false;
    return (text.front() == u'[' && text.back() == u']') || (text.front() == u'/' && text.back() == u'/');
}

QStringView Unbracketed(QStringView text) {
    if (!IsBracketed(text)) return text;
    text = text.trimmed();
    // For example " [ ˈæpl ] " trims to "[ ˈæpl ]" (8 characters). sliced(1, 6) gives " ˈæpl ",
    // which trims to "ˈæpl". The view points into the caller's text.
    return text.sliced(1, text.size() - 2).trimmed();
}

bool HasCjk(QStringView text) {
    for (QChar c : text) {
        // The test covers CJK Extension A and the Unified Ideographs (U+3400–U+9FFF) plus the
        // compatibility ideographs (U+F900–U+FAFF). It works on single UTF-16 units, so ideographs
        // stored as surrogate pairs do not match.
        const char16_t u = c.unicode();
        if ((u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF)) return true;
    }
    return false;
}

TColumnLanguage ColumnLanguage(const QStringList& cells) {
    int filled = 0, latin = 0, cjk = 0;
    for (const QString& cell : cells) {
        if (cell.trimmed().isEmpty()) continue;
        ++filled;
        // A cell holding any CJK character counts as Chinese only and is not examined for letters.
        if (HasCjk(cell)) {
            ++cjk;
            continue;
        }
        bool letters = false, other = false;
        for (QChar c : cell)
            if (c.isLetter()) {
                // Latin letters, accented ones included; a letter of another script makes it no English.
                if (c.unicode() < 0x250 || (c.unicode() >= 0x1E00 && c.unicode() < 0x1F00))
                    letters = true;
                else
                    other = true;
            }
        if (letters && !other) ++latin;
    }
    if (filled == 0) return TColumnLanguage::Unknown;
    // Both tests need a strict majority of the filled cells. With 4 filled cells, 2 CJK gives 4 >
    // 4, false; 3 CJK gives 6 > 4, Chinese. A cell counts for at most one language, so the two
    // tests cannot both pass.
    if (2 * cjk > filled) return TColumnLanguage::Chinese;
    if (2 * latin > filled) return TColumnLanguage::English;
    return TColumnLanguage::Unknown;
}

QString SwappedColumnsWarning(const QStringList& termCells, const QStringList& meaningCells,
                              const QString& termName, const QString& meaningName, bool header) {
    // Only one direction warns: a Chinese term column together with an English meaning column.
    // Unknown on either side gives no warning.
    if (ColumnLanguage(termCells) != TColumnLanguage::Chinese ||
        ColumnLanguage(meaningCells) != TColumnLanguage::English)
        return QString();
    return QStringLiteral("%1作为单词的%2大多是中文，作为释义的%3大多是英文：单词和释义可能颠倒了。")
        .arg(header ? QStringLiteral("标题行标明") : QStringLiteral("选定"), termName, meaningName);
}

QString ListTitle(QStringView text) {
    // simplified turns tabs and newlines into single spaces before control characters are removed.
    // Otherwise those characters, being controls themselves, would vanish and join the words on
    // either side.
    QString title = text.toString().simplified();
    // Control characters have no place in a book's name.
    title.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    if (title.size() > MaxBookTitle) {
        title.truncate(MaxBookTitle);
        // Cutting at MaxBookTitle UTF-16 units can split a surrogate pair, so a dangling high half
        // is dropped. The result is trimmed again because the cut may end on a space.
        if (title.back().isHighSurrogate()) title.chop(1);
        title = title.trimmed();
    }
    return title;
}

QString StripAnkiHtml(QStringView html) {
    QString out;
    out.reserve(html.size());
    const qsizetype n = html.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = html[i];
        // A "[sound:…]" reference is skipped through its closing bracket. With no ']' after it,
        // the '[' falls through and is kept as text.
        if (c == u'[' && html.sliced(i).startsWith(u"[sound:")) {
            const qsizetype end = html.indexOf(u']', i);
            if (end >= 0) {
                i = end + 1;
                continue;
            }
        }
        if (c == u'<') {
            const qsizetype end = html.indexOf(u'>', i);
            if (end >= 0) {
                // The name runs after an optional '/' up to a blank or '/', lower-cased: "<BR/>"
                // gives "br", "</div>" gives "div", "<img src=…>" gives "img". br, div, p and li
                // become a space so that lines do not run together; every other tag, pictures
                // included, is dropped with nothing in its place.
                QStringView tag = html.sliced(i + 1, end - i - 1).trimmed();
                if (tag.startsWith(u'/')) tag = tag.sliced(1);
                qsizetype nameEnd = 0;
                while (nameEnd < tag.size() && !tag[nameEnd].isSpace() && tag[nameEnd] != u'/')
                    ++nameEnd;
                const QString name = tag.first(nameEnd).toString().toLower();
                if (name == QLatin1String("br") || name == QLatin1String("div") ||
                    name == QLatin1String("p") || name == QLatin1String("li"))
                    out += u' ';
                i = end + 1;
                continue;
            }
        }
        if (c == u'&') {
            const qsizetype end = html.indexOf(u';', i);
            // The entity is taken only when its ';' is at most 10 characters after the '&', as in
            // "&nbsp;" where it is 5 after. Unknown names, and a '&' with no nearby ';', stay in
            // the text as they are.
            if (end > i && end - i <= 10) {
                const QStringView entity = html.sliced(i + 1, end - i - 1);
                std::optional<char32_t> decoded;
                if (entity == u"nbsp")
                    decoded = U' ';
                else if (entity == u"amp")
                    decoded = U'&';
                else if (entity == u"lt")
                    decoded = U'<';
                else if (entity == u"gt")
                    decoded = U'>';
                else if (entity == u"quot")
                    decoded = U'"';
                else if (entity == u"apos" || entity == u"#39")
                    decoded = U'\'';
                else if (entity.startsWith(u'#')) {
                    bool ok = false;
                    // "&#x41;" is read as hex 0x41 and "&#65;" as decimal 65. Zero, surrogate code
                    // points and anything above U+10FFFF are left undecoded, so only real
                    // characters are inserted.
                    const uint code = entity.size() > 1 && (entity[1] == u'x' || entity[1] == u'X')
                                          ? entity.sliced(2).toUInt(&ok, 16)
                                          : entity.sliced(1).toUInt(&ok, 10);
                    if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF))
                        decoded = char32_t(code);
                }
                if (decoded) {
                    // fromUcs4 gives one or two UTF-16 units, depending on the code point.
                    out += QString::fromUcs4(&*decoded, 1);
                    i = end + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    // The spaces added for tags and for decoded &nbsp; are merged here, and the ends are trimmed.
    return out.simplified();
}

bool WriteWordListBytes(const QByteArray& bytes, const QString& fileName, QString* error) {
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces fileName only on commit. A failed open or
    // a short write skips the commit, so the old file stays as it was. errorString then carries
    // Qt's reason.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("无法写入文件“%1”：%2").arg(NativePath(fileName), file.errorString());
        return false;
    }
    return true;
}
