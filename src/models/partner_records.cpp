#include "models/partner_records.h"

#include "utils/json_reader.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace bm {

PartnerListItem PartnerListItem::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "PartnerListItem");
    PartnerListItem item;
    // A number taken as an integer.
    const double id = r.reqDouble(u"partnerId"_s);
    if (!std::isfinite(id) || std::abs(id) > 9.0e15)
        r.fail(u"partnerId"_s, "an integer");
    item.partnerId = qint64(std::trunc(id));
    item.displayName = r.optString(u"displayName"_s);
    item.remark = r.optString(u"remark"_s);
    item.nickname = r.optString(u"nickname"_s);
    item.avatarUrl = r.optString(u"avatarUrl"_s);
    return item;
}

} // namespace bm
