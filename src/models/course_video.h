#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace bm {

// One recommended video of a course on the outside video site, as the
// server lists it. Every key may be missing; a key of the wrong type fails
// the whole answer. `raw` keeps the entry as sent: the player steps through
// these entries when a video has no parts.
struct CourseVideo {
    Q_GADGET
    QML_VALUE_TYPE(courseVideo)
    Q_PROPERTY(QString url MEMBER url CONSTANT)
    Q_PROPERTY(QString title READ titleText CONSTANT)
    Q_PROPERTY(QString coverUrl READ coverUrl CONSTANT)
    Q_PROPERTY(QString author MEMBER author CONSTANT)
    Q_PROPERTY(QString playText READ playText CONSTANT)
    Q_PROPERTY(QString duration MEMBER duration CONSTANT)

public:
    QString url; // "" when absent
    std::optional<QString> title;
    QString pic; // cover address as sent; "" when absent
    QString author;
    qint64 play = 0;
    QString duration;
    QJsonObject raw;

    static CourseVideo fromJson(const QJsonValue &value);

    QString titleText() const { return title.value_or(QString()); }
    // The cover's address: a "//host/path" address is fetched over HTTPS;
    // "" when there is no cover.
    QString coverUrl() const;
    // "12345 播放" style count: in full below 10000, else "1.2万".
    QString playText() const;
};

// The answer of a course's video list; the addresses are opened as sent.
struct CourseVideosAnswer {
    QList<CourseVideo> videos;
    std::optional<QString> moocUrl;
    std::optional<QString> searchUrl;

    // `data` of the answer (an empty object when it had none).
    static CourseVideosAnswer fromJson(const QJsonValue &data);
};

// One part (episode) of a video on the site.
struct VideoPart {
    QJsonValue page; // the part number as the server sent it
    QString title;
    qint64 cid = 0; // the site's numeric id of the part

    static VideoPart fromJson(const QJsonValue &value);
};

// The answer of a video's part list.
struct VideoPartsAnswer {
    qint64 aid = 0; // the video's numeric id on the site
    QList<VideoPart> pages;

    static VideoPartsAnswer fromJson(const QJsonValue &data);
};

// Play counts: written in full below 10000; from 10000 on divided by 10000
// with one decimal and "万" (12345 gives "1.2万").
namespace PlayCountText {
QString format(qint64 count);
}

// A position in whole seconds: "1:02:05" with hours, else "1:15" / "10:00".
namespace DurationText {
QString format(qint64 seconds);
}

} // namespace bm
