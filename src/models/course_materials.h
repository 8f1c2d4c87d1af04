#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace bm {

// The lecture notes and slides of a course as the materials status and the
// generate request answer them. Read leniently: a key that is absent or of
// another type counts as absent.
struct CourseMaterialsStatus {
    QString status = QStringLiteral("NONE"); // NONE, GENERATING, READY, FAILED
    bool running = false;                    // only a JSON true
    std::optional<QString> docUrl;
    std::optional<QString> pptUrl;
    std::optional<qint64> chapterCount;
    std::optional<QString> errorMessage;

    static CourseMaterialsStatus fromJson(const QJsonObject &json);

    bool isReady() const { return status == QLatin1String("READY") && docUrl && pptUrl; }
    // Still being written: "GENERATING", or `running` under any status.
    bool isGenerating() const { return status == QLatin1String("GENERATING") || running; }
    bool isFailed() const { return status == QLatin1String("FAILED"); }
};

} // namespace bm
