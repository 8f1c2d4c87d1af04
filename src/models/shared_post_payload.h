#pragma once

// The content of a buddy message of type "SHARE": a forwarded community
// post, written as compact JSON with its keys in a fixed order. The buddy
// chat reads it back to draw the post card.

#include <QByteArray>
#include <QString>

#include <optional>

namespace bm {

struct SharedPostPayload {
    static constexpr int kContentLimit = 120; // UTF-16 code units

    qint64 postId = 0;
    QString author;
    QString content; // left out when empty; cut to the limit
    QString tag;
    std::optional<QString> imageUrl; // left out when absent or empty
    std::optional<QString> videoUrl; // left out when absent or empty

    // {"postId","author","content","tag","imageUrl","videoUrl"}, compact.
    QByteArray toJson() const;
    // The first `limit` code units of `text`; one less when the cut would
    // split a character outside the Basic Multilingual Plane.
    static QString cutContent(const QString &text, int limit = kContentLimit);
};

} // namespace bm
