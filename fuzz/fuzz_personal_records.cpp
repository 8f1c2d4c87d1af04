// libFuzzer target: the readers of the notification list, the sign-in
// history and the administrator's four answers (and the reset code). Any
// text read as JSON either gives whole records or fails with ParseError;
// a list gives one record per entry; shown numbers and times stay short.

#include "models/notification_model.h"
#include "models/personal_records.h"
#include "screens/notification/notification_style.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

using namespace bm;

namespace {

// Passes one JSON value through a series of independent readers, each in its own readOrRefuse
// call, so a ParseError ends just that block and the next reader still gets the same value.
// Readers of a single answer take the value itself, while the list readers take its array form.
// Their results are then checked against the input's entry count, the length limits of shown texts
// or the fields that must be present. These checks stay effective inside the try because qFatal
// ends the process instead of throwing.
template<class F>
void readOrRefuse(F read)
{
    try {
        read();
    } catch (const ParseError &) {
        // A refusal of the whole answer is the documented failure.
    }
}

// Holds each shown number to 1 to 32 characters, so a huge double written out digit by digit would
// fail here.
void checkNumber(double value)
{
    const QString text = plainNumberText(value);
    if (text.isEmpty() || text.size() > 32)
        qFatal("a number shown as %s", qPrintable(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QJsonDocument doc = QJsonDocument::fromJson("[" + bytes + "]");
    if (!doc.isArray() || doc.array().isEmpty())
        return 0;
    const QJsonValue value = doc.array().at(0);
    // Empty when the value is not an array; the list readers then get no entries, and the size
    // checks compare 0 with 0.
    const QJsonArray array = value.toArray();

    readOrRefuse([&] {
        const JsonReader page(value, "NotificationPage");
        const QList<NotificationModel> list = page.reqList<NotificationModel>(QStringLiteral("items"));
        for (const NotificationModel &n : list) {
            if (notificationTimeText(n.createdAt).size() > 16)
                qFatal("a notification time longer than 16 characters");
            if (notificationStyle(n.notificationType).icon.isEmpty())
                qFatal("a notification without an icon");
        }
    });
    readOrRefuse([&] {
        // Reached only if no entry was refused: for [{},{}] the reader must either throw or return
        // two records, never skip one.
        if (LoginRecord::listFromJson(array).size() != array.size())
            qFatal("login records lost or gained an entry");
    });
    readOrRefuse([&] {
        const AdminOverview o = AdminOverview::fromJson(value);
        checkNumber(o.totalUsers);
        checkNumber(o.todayRegistered);
        checkNumber(o.weekRegistered);
    });
    readOrRefuse([&] {
        const QList<AdminUser> users = AdminUser::listFromJson(array);
        if (users.size() != array.size())
            qFatal("users lost or gained an entry");
        for (const AdminUser &u : users) {
            checkNumber(u.weekStudyMinutes);
            // Tests for null, not empty: a role of "" passes, a QString that was never set does
            // not.
            if (u.role.isNull())
                qFatal("a user without a role");
        }
    });
    readOrRefuse([&] {
        for (const AdminActivityDay &d : AdminActivityDay::listFromJson(array)) {
            checkNumber(d.activeUsers);
            checkNumber(d.totalStudyMinutes);
            checkNumber(d.apiCalls);
        }
    });
    readOrRefuse([&] {
        if (AdminUsageEntry::listFromJson(array).size() != array.size())
            qFatal("ranking lost or gained an entry");
    });
    readOrRefuse([&] {
        const PasswordResetCode code = PasswordResetCode::fromJson(value);
        // Runs only after the reader has accepted the value. For a non-object such as 5,
        // toObject() is empty and the key undefined, so accepting it fails here too.
        if (!value.toObject().value(QStringLiteral("resetCode")).isString())
            qFatal("a reset code read from a value that is not a text");
        (void)code;
    });
    return 0;
}
