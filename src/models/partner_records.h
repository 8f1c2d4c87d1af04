#pragma once

// What the client reads of the server's study-buddy answers.

#include <QJsonValue>
#include <QString>

#include <optional>

namespace bm {

// One buddy of the signed-in user (a row of GET "/partners"). A field is
// missing only when the key is absent or null; an empty text stays.
struct PartnerListItem {
    qint64 partnerId = 0;
    std::optional<QString> displayName;
    std::optional<QString> remark;
    std::optional<QString> nickname;
    std::optional<QString> avatarUrl;

    static PartnerListItem fromJson(const QJsonValue &json);
};

} // namespace bm
