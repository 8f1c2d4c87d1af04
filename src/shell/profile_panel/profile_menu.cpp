/*
 * Holds the profile menu as one ordered list in which each row is tagged with a section number for
 * the page and a group name for the drawer. A single pass over that list builds either form,
 * opening a new card when the tag moves on. The order of the list therefore decides both the order
 * of rows and where the cards split.
 */
#include "shell/profile_panel/profile_menu.h"

using namespace Qt::StringLiterals;

namespace bm {

QVariantList ProfileMenuSection::rows() const
{
    QVariantList out;
    for (const ProfileMenuItem &item : items)
        out.append(QVariant::fromValue(item));
    return out;
}

namespace {

struct Entry {
    ProfileMenuItem item;
    int section;   // the page's section, 1 to 5
    QString group; // the drawer's group, empty when not shown there
};

// Section numbers must start at 1 and rise without gaps, and rows of one group must follow each
// other once rows without a group are left out. Otherwise a card would be merged or split.
QList<Entry> entries(bool admin)
{
    const QColor indigo(0xFF6B7FD7);
    const QColor green(0xFF3E9B63);
    const QColor red(0xFFC75B5B);
    const QColor amber(0xFFE0A040);
    const QColor grey(0xFF8A8FA3);
    const QString study = u"学习"_s;
    const QString records = u"记录"_s;
    const QString account = u"账户"_s;
    QList<Entry> list{
        {{u"我的课程"_s, u"menu_book"_s, indigo, u"/courses"_s}, 1, study},
        {{u"目标课程库"_s, u"flag"_s, green, u"/goal-library"_s}, 1, study},
        {{u"错题本"_s, u"warning_amber"_s, red, u"/wrong-questions"_s}, 1, study},
        {{u"学习笔记"_s, u"description"_s, amber, u"/notes"_s}, 1, study},
        {{u"考试安排"_s, u"calendar_today"_s, indigo, u"/exams"_s}, 1, study},
        {{u"学习统计"_s, u"bar_chart"_s, indigo, u"/statistics"_s}, 2, {}},
        {{u"每日打卡"_s, u"verified"_s, green, u"/check-in"_s}, 2, records},
        {{u"我的搭子"_s, u"people_outline"_s, amber, u"/dazi"_s}, 3, {}},
        {{u"消息通知"_s, u"notifications_none"_s, red, u"/notifications"_s}, 3, records},
        {{u"账号与安全"_s, u"admin_panel_settings"_s, green, u"/account/security"_s}, 4, account},
        {{u"设置"_s, u"settings"_s, grey, u"/settings"_s}, 4, account},
        {{u"帮助与反馈"_s, u"help_outline"_s, indigo, u"/about"_s}, 4, account},
    };
    // Appended last: on the page it forms a fifth card of its own, in the drawer it joins the
    // account group.
    if (admin)
        list.append({{u"管理后台"_s, u"shield"_s, red, u"/admin"_s}, 5, account});
    return list;
}

} // namespace

QList<ProfileMenuSection> ProfileMenuModel::sections(bool compact, bool admin)
{
    QList<ProfileMenuSection> out;
    for (const Entry &entry : entries(admin)) {
        if (compact) {
            if (entry.group.isEmpty())
                continue;
            // Compares with the last card only. 每日打卡 and 消息通知 share one card because 我的搭子 between
            // them has no group and was skipped.
            if (out.isEmpty() || out.last().title != entry.group)
                out.append(ProfileMenuSection{entry.group, {}});
        } else {
            // The page's sections carry no title; the number only splits them.
            if (out.size() < entry.section)
                out.append(ProfileMenuSection{});
        }
        out.last().items.append(entry.item);
    }
    return out;
}

} // namespace bm

#include "moc_profile_menu.cpp"
