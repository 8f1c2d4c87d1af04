/*
 * Turns an icon name into two things that must be used together: the character that draws it and
 * the family of the font that holds that character. Both answers rest on one table of code points,
 * read from a bundled resource, and on a fixed map from iOS-style names to Material ones. A caller
 * has to pass the same name and set to glyphFor and familyFor, since the two repeat the same order
 * of checks to agree on the glyph. Fonts, tables and family names are loaded on first use and kept
 * in function-local statics, so a failed load is kept as well.
 */
#include "design/icons.h"

#include <QFile>
#include <QFontDatabase>
#include <QRawFont>

namespace bm {

namespace {

// iOS-style glyph names and the Material glyph that stands in for each.
const QHash<QString, QString> &iosToMaterial()
{
    // Each value has to be a name in the codepoints table, because glyphFor returns the lookup of
    // the mapped name and tries nothing else after it. Several keys may share one value where
    // Material has no separate filled form in use here, as with "book", "book_fill" and
    // "book_solid". Some keys are Material names with another look: "delete" gives the outline bin
    // here, but the glyph named "delete" when the set is "material".
    static const QHash<QString, QString> map{
        {QStringLiteral("add"), QStringLiteral("add")},
        {QStringLiteral("plus"), QStringLiteral("add")},
        {QStringLiteral("minus"), QStringLiteral("remove")},
        {QStringLiteral("xmark"), QStringLiteral("close")},
        {QStringLiteral("clear"), QStringLiteral("close")},
        {QStringLiteral("checkmark"), QStringLiteral("check")},
        {QStringLiteral("checkmark_alt"), QStringLiteral("check")},
        {QStringLiteral("checkmark_circle"), QStringLiteral("check_circle_outline")},
        {QStringLiteral("checkmark_circle_fill"), QStringLiteral("check_circle")},
        {QStringLiteral("chevron_right"), QStringLiteral("chevron_right")},
        {QStringLiteral("chevron_left"), QStringLiteral("chevron_left")},
        {QStringLiteral("chevron_down"), QStringLiteral("expand_more")},
        {QStringLiteral("chevron_up"), QStringLiteral("expand_less")},
        {QStringLiteral("chevron_forward"), QStringLiteral("chevron_right")},
        {QStringLiteral("chevron_back"), QStringLiteral("chevron_left")},
        {QStringLiteral("back"), QStringLiteral("arrow_back_ios")},
        {QStringLiteral("forward"), QStringLiteral("arrow_forward_ios")},
        {QStringLiteral("arrow_right"), QStringLiteral("arrow_forward")},
        {QStringLiteral("arrow_left"), QStringLiteral("arrow_back")},
        {QStringLiteral("arrow_up"), QStringLiteral("arrow_upward")},
        {QStringLiteral("arrow_down"), QStringLiteral("arrow_downward")},
        {QStringLiteral("arrow_clockwise"), QStringLiteral("refresh")},
        {QStringLiteral("refresh"), QStringLiteral("refresh")},
        {QStringLiteral("search"), QStringLiteral("search")},
        {QStringLiteral("delete"), QStringLiteral("delete_outline")},
        {QStringLiteral("trash"), QStringLiteral("delete_outline")},
        {QStringLiteral("trash_fill"), QStringLiteral("delete")},
        {QStringLiteral("share"), QStringLiteral("ios_share")},
        {QStringLiteral("person"), QStringLiteral("person_outline")},
        {QStringLiteral("person_fill"), QStringLiteral("person")},
        {QStringLiteral("person_2"), QStringLiteral("people_outline")},
        {QStringLiteral("person_2_fill"), QStringLiteral("people")},
        {QStringLiteral("person_add"), QStringLiteral("person_add_alt")},
        {QStringLiteral("settings"), QStringLiteral("settings")},
        {QStringLiteral("gear"), QStringLiteral("settings")},
        {QStringLiteral("bell"), QStringLiteral("notifications_none")},
        {QStringLiteral("bell_fill"), QStringLiteral("notifications")},
        {QStringLiteral("heart"), QStringLiteral("favorite_border")},
        {QStringLiteral("heart_fill"), QStringLiteral("favorite")},
        {QStringLiteral("star"), QStringLiteral("star_border")},
        {QStringLiteral("star_fill"), QStringLiteral("star")},
        {QStringLiteral("book"), QStringLiteral("menu_book")},
        {QStringLiteral("book_fill"), QStringLiteral("menu_book")},
        {QStringLiteral("book_solid"), QStringLiteral("menu_book")},
        {QStringLiteral("bolt"), QStringLiteral("bolt")},
        {QStringLiteral("bolt_fill"), QStringLiteral("bolt")},
        {QStringLiteral("text_bubble"), QStringLiteral("chat_bubble_outline")},
        {QStringLiteral("chat_bubble"), QStringLiteral("chat_bubble_outline")},
        {QStringLiteral("chat_bubble_2"), QStringLiteral("forum")},
        {QStringLiteral("house"), QStringLiteral("home")},
        {QStringLiteral("house_fill"), QStringLiteral("home")},
        {QStringLiteral("home"), QStringLiteral("home")},
        {QStringLiteral("calendar"), QStringLiteral("calendar_today")},
        {QStringLiteral("clock"), QStringLiteral("schedule")},
        {QStringLiteral("time"), QStringLiteral("schedule")},
        {QStringLiteral("timer"), QStringLiteral("timer")},
        {QStringLiteral("camera"), QStringLiteral("photo_camera")},
        {QStringLiteral("photo"), QStringLiteral("photo")},
        {QStringLiteral("doc"), QStringLiteral("description")},
        {QStringLiteral("doc_text"), QStringLiteral("article")},
        {QStringLiteral("folder"), QStringLiteral("folder_open")},
        {QStringLiteral("folder_fill"), QStringLiteral("folder")},
        {QStringLiteral("pencil"), QStringLiteral("edit")},
        {QStringLiteral("info"), QStringLiteral("info_outline")},
        {QStringLiteral("info_circle"), QStringLiteral("info_outline")},
        {QStringLiteral("exclamationmark_triangle"), QStringLiteral("warning_amber")},
        {QStringLiteral("exclamationmark_circle"), QStringLiteral("error_outline")},
        {QStringLiteral("ellipsis"), QStringLiteral("more_horiz")},
        {QStringLiteral("sun_max"), QStringLiteral("light_mode")},
        {QStringLiteral("sun_max_fill"), QStringLiteral("light_mode")},
        {QStringLiteral("moon"), QStringLiteral("dark_mode")},
        {QStringLiteral("moon_fill"), QStringLiteral("dark_mode")},
        {QStringLiteral("play"), QStringLiteral("play_arrow")},
        {QStringLiteral("play_fill"), QStringLiteral("play_arrow")},
        {QStringLiteral("pause"), QStringLiteral("pause")},
        {QStringLiteral("pause_fill"), QStringLiteral("pause")},
        {QStringLiteral("stop"), QStringLiteral("stop")},
        {QStringLiteral("stop_fill"), QStringLiteral("stop")},
        {QStringLiteral("mic"), QStringLiteral("mic_none")},
        {QStringLiteral("mic_fill"), QStringLiteral("mic")},
        {QStringLiteral("volume_up"), QStringLiteral("volume_up")},
        {QStringLiteral("speaker_2"), QStringLiteral("volume_up")},
        {QStringLiteral("lock"), QStringLiteral("lock_outline")},
        {QStringLiteral("lock_fill"), QStringLiteral("lock")},
        {QStringLiteral("eye"), QStringLiteral("visibility")},
        {QStringLiteral("eye_slash"), QStringLiteral("visibility_off")},
        {QStringLiteral("mail"), QStringLiteral("mail_outline")},
        {QStringLiteral("phone"), QStringLiteral("phone")},
        {QStringLiteral("link"), QStringLiteral("link")},
        {QStringLiteral("flag"), QStringLiteral("outlined_flag")},
        {QStringLiteral("tag"), QStringLiteral("sell")},
        {QStringLiteral("bookmark"), QStringLiteral("bookmark_border")},
        {QStringLiteral("bookmark_fill"), QStringLiteral("bookmark")},
        {QStringLiteral("cloud_download"), QStringLiteral("cloud_download")},
        {QStringLiteral("square_arrow_up"), QStringLiteral("ios_share")},
        {QStringLiteral("flame"), QStringLiteral("local_fire_department")},
        {QStringLiteral("flame_fill"), QStringLiteral("local_fire_department")},
        {QStringLiteral("sparkles"), QStringLiteral("auto_awesome")},
        {QStringLiteral("lightbulb"), QStringLiteral("lightbulb_outline")},
        {QStringLiteral("graph_square"), QStringLiteral("insights")},
        {QStringLiteral("chart_bar"), QStringLiteral("bar_chart")},
        {QStringLiteral("square_grid_2x2"), QStringLiteral("grid_view")},
        {QStringLiteral("list_bullet"), QStringLiteral("format_list_bulleted")},
    };
    return map;
}

} // namespace

namespace {

// Shared by the coverage test and the registration, so the font that is asked about a character is
// the one that later draws it.
const QString &outlinedFontPath()
{
    static const QString path = QStringLiteral(":/Brenmoor/assets/fonts/MaterialIconsOutlined-Regular.otf");
    return path;
}

// Whether the outlined font draws `cp` (read from the font's own character
// map, so a glyph it lacks falls back to the filled font).
bool outlinedHas(char32_t cp)
{
    // The font is parsed once, at the first question. If the resource cannot be opened, the
    // invalid QRawFont is what stays cached.
    static const QRawFont raw = [] {
        QFile file(outlinedFontPath());
        if (!file.open(QIODevice::ReadOnly))
            return QRawFont();
        // The size of 16 is needed by the constructor but has no bearing on which characters the
        // font contains.
        return QRawFont(file.readAll(), 16);
    }();
    // An invalid font answers false for every code point, so familyFor then keeps to the filled
    // font instead of naming one that cannot draw the icon.
    return raw.isValid() && raw.supportsCharacter(uint(cp));
}

} // namespace

// Works like family(), for the second font file.
QString Icons::outlinedFamily()
{
    static const QString name = [] {
        // The name comes from the font file itself, as that is what Qt matches on. A failed
        // registration gives an empty list, and the fixed name is returned so that callers still
        // get a usable string.
        const int id = QFontDatabase::addApplicationFont(outlinedFontPath());
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Material Icons Outlined") : families.first();
    }();
    return name;
}

// Starts from the filled font and leaves it only when every condition for the outlined one holds;
// each early return is a case where glyphFor yields a character meant for the filled font.
QString Icons::familyFor(const QString &name, const QString &set)
{
    static const QLatin1StringView suffix("_outlined");
    const auto &table = codepoints();
    // The table lists the filled font's names. A name found there in full has its own glyph, and
    // glyphFor uses it before stripping a suffix, so the family must stay the filled one.
    if (!name.endsWith(suffix) || table.contains(name))
        return family();
    // glyphFor consults the iOS map first unless the set is "material", so a name found there is
    // drawn by its mapped glyph from the filled font.
    if (set != QLatin1String("material") && iosToMaterial().contains(name))
        return family();
    // Drops the nine characters of the suffix: "search_outlined" is looked up as "search", the
    // same base glyph that glyphFor falls back to.
    const auto it = table.constFind(name.chopped(suffix.size()));
    // The code point comes from the filled font's list and is tested against the outlined font,
    // because the same character is sent to either. An unknown base name also ends here, and
    // glyphFor gives an empty text for it.
    if (it == table.constEnd() || !outlinedHas(*it))
        return family();
    return outlinedFamily();
}

QString Icons::family()
{
    // Registration runs at the first call only; adding the file again on each call would register
    // the same font repeatedly.
    static const QString name = [] {
        const int id =
            QFontDatabase::addApplicationFont(QStringLiteral(":/Brenmoor/assets/fonts/MaterialIcons-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    }();
    return name;
}

// Reads a text resource with one "name hex" pair per line into a hash, once, and hands out a
// reference that stays valid for the rest of the run.
const QHash<QString, char32_t> &Icons::codepoints()
{
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> t;
        QFile file(QStringLiteral(":/Brenmoor/assets/fonts/MaterialIcons.codepoints"));
        // Without the resource the empty table is cached: glyphFor then returns an empty text for
        // every name and familyFor returns the filled family.
        if (!file.open(QIODevice::ReadOnly))
            return t;
        while (!file.atEnd()) {
            // trimmed() removes the line end that readLine() keeps. A blank line gives one part
            // and a doubled space gives three, so both are skipped below.
            const QList<QByteArray> parts = file.readLine().trimmed().split(' ');
            if (parts.size() != 2)
                continue;
            bool ok = false;
            // The number is hexadecimal without a prefix: "e145" becomes 57669. Text that is not
            // hexadecimal, or is too large, clears ok and the line is dropped.
            const uint cp = parts[1].toUInt(&ok, 16);
            if (ok)
                t.insert(QString::fromLatin1(parts[0]), char32_t(cp));
        }
        return t;
    }();
    return table;
}

// Tries three sources in a fixed order: the iOS map, the full name in the table, then the name
// without its style suffix. The first one that applies decides.
QString Icons::glyphFor(const QString &name, const QString &set)
{
    const auto &table = codepoints();
    auto lookup = [&](const QString &n) -> QString {
        const auto it = table.constFind(n);
        if (it == table.constEnd())
            return {};
        const char32_t cp = *it;
        // Goes through UCS-4 because a code point above 0xFFFF needs two QChars; a cast to a
        // single QChar would cut it off.
        return QString::fromUcs4(&cp, 1);
    };
    // Any value but exactly "material" turns the iOS map on, including the empty default.
    if (set != QLatin1String("material")) {
        const auto mapped = iosToMaterial().constFind(name);
        // Returns even when the lookup fails, so a mapped name never falls through to a Material
        // glyph of the same name, which may look different.
        if (mapped != iosToMaterial().constEnd())
            return lookup(*mapped);
    }
    // The full name goes before the stripped one, so a variant with a glyph of its own is not
    // replaced by its base glyph. familyFor makes the same check.
    QString glyph = lookup(name);
    if (!glyph.isEmpty())
        return glyph;
    // A name can end in only one of these, so their order does not matter and one suffix at most
    // is removed. The base is sought in the table and not in the iOS map: "heart_rounded" does not
    // become "favorite_border".
    for (const QLatin1StringView suffix :
         {QLatin1StringView("_rounded"), QLatin1StringView("_outlined"), QLatin1StringView("_sharp")}) {
        if (name.endsWith(suffix)) {
            glyph = lookup(name.chopped(suffix.size()));
            if (!glyph.isEmpty())
                return glyph;
        }
    }
    return {};
}

} // namespace bm

#include "moc_icons.cpp"
