#pragma once

// The world of the chapter-practice tests: the shared screen world with the
// course's chapter answers and a helper that runs one poll on the fake
// clock.

#include "support/screen_world.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

namespace bm::test {

class ChapterWorld : public ScreenWorld
{
public:
    static constexpr qint64 kCourse = 7;

    ChapterWorld();

    static QString practicePath();
    static QString generatePath();
    static QString notesPath();
    static QString questionsPath(int chapter);
    static QString submitPath(int chapter);

    static QJsonObject chapter(int index, const QString &status, const QString &title = {});
    static QJsonObject overview(const QJsonArray &chapters, double percent = 0,
                                const QString &materialStatus = "READY");

    // Answers GET of the chapter list with `next(n)`, n counting the
    // requests from 1; an undefined value answers {"code":200,"data":null}.
    void serveOverview(std::function<QJsonValue(int)> next);
    // Moves the fake clock over one poll interval and waits until the
    // request it sent to `path` has been answered and handled.
    bool poll(const QString &path);
    // Waits until nothing is in flight and queued work has run.
    static bool idle();
};

} // namespace bm::test
