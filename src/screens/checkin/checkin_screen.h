#pragma once

#include "models/check_in_records.h"
#include "platform/app_lifecycle.h"
#include "utils/request_counter.h"

#include <QAbstractListModel>
#include <QColor>
#include <QDate>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

class AnimationController;
class CheckInApi;
class Timer;

// The fixed colours of the check-in screen.
namespace checkin {
inline const QColor kIndigo{0x6B, 0x7F, 0xD7};
inline const QColor kGreen{0x3E, 0x9B, 0x63};
inline const QColor kLightGreen{0x30, 0xD1, 0x58};
inline const QColor kRed{0xC7, 0x5B, 0x5B};
inline const QColor kLightGrey{0xE0, 0xE0, 0xE0};
inline const QColor kDarkGrey{0x61, 0x61, 0x61};
} // namespace checkin

// One dot of the check-in confetti, in a 200 × 200 area whose centre is the
// button's: its centre, diameter, colour and opacity.
struct CheckInConfettiDot {
    Q_GADGET
    QML_VALUE_TYPE(checkInConfettiDot)
    Q_PROPERTY(double x MEMBER x CONSTANT)
    Q_PROPERTY(double y MEMBER y CONSTANT)
    Q_PROPERTY(double size MEMBER size CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(double opacity MEMBER opacity CONSTANT)

public:
    double x = 0;
    double y = 0;
    double size = 0;
    QColor color;
    double opacity = 1;

    // The ten dots at the confetti's value t (0 to 1 over two seconds).
    static QList<CheckInConfettiDot> at(double t);
};

// The cells of one month, Sunday first: leading blanks (day 0), then one
// cell per day with its fill, border, text colour, icon and "补" badge.
class CalendarDaysModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        DayRole = Qt::UserRole + 1,
        CheckedRole,
        MadeUpRole,
        TodayRole,
        FutureRole,
        OpenRole, // open for a make-up: the badge, and the only tappable day
        FillRole,
        BorderColorRole,
        BorderWidthRole,
        TextColorRole,
        IconRole, // "check", "replay" or empty
    };

    struct Cell {
        int day = 0; // 0: a blank before the 1st
        bool checked = false;
        bool madeUp = false;
        bool today = false;
        bool future = false;
        bool open = false;
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The cells of `year`/`month` for the calendar `data` as seen at `now`.
    void setMonth(int year, int month, const CheckInCalendar &data, const QDateTime &now);
    const QList<Cell> &cells() const { return m_cells; }

    // Blanks before the 1st: its weekday counted from Sunday (0) to Saturday (6).
    static int leadingBlanks(int year, int month);
    static QList<Cell> cellsFor(int year, int month, const CheckInCalendar &data, const QDateTime &now);
    static QColor fill(const Cell &cell);
    static QColor borderColor(const Cell &cell);
    static double borderWidth(const Cell &cell);
    static QColor textColor(const Cell &cell);

private:
    QList<Cell> m_cells;
};

// The state of "/check-in": the month calendar with its counters, today's
// check-in with its celebration, month navigation and the make-up of a
// missed day of this month. Every count comes from the server.
class CheckInController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool checkingIn READ checkingIn NOTIFY stateChanged)
    Q_PROPERTY(bool showConfetti READ showConfetti NOTIFY stateChanged)
    Q_PROPERTY(bool todayChecked READ todayChecked NOTIFY stateChanged)
    Q_PROPERTY(bool buttonGreen READ buttonGreen NOTIFY stateChanged)
    Q_PROPERTY(QVariantList buttonShadows READ buttonShadows NOTIFY stateChanged)
    Q_PROPERTY(bool buttonEnabled READ buttonEnabled NOTIFY stateChanged)
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY stateChanged)
    Q_PROPERTY(QString buttonIcon READ buttonIcon NOTIFY stateChanged)
    Q_PROPERTY(int displayedStreak READ displayedStreak NOTIFY countersChanged)
    Q_PROPERTY(int displayedTotal READ displayedTotal NOTIFY countersChanged)
    Q_PROPERTY(int captionStreak READ captionStreak NOTIFY stateChanged)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY stateChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY stateChanged)
    Q_PROPERTY(int cardsLeft READ cardsLeft NOTIFY stateChanged)
    Q_PROPERTY(QString cardsText READ cardsText NOTIFY stateChanged)
    Q_PROPERTY(bm::CalendarDaysModel *days READ days CONSTANT)
    Q_PROPERTY(double bounceScale READ bounceScale NOTIFY animationChanged)
    Q_PROPERTY(double confettiValue READ confettiValue NOTIFY animationChanged)
    Q_PROPERTY(QVariantList confettiDots READ confettiDots NOTIFY animationChanged)

public:
    static constexpr qint64 kCelebrationMs = 3000;
    static constexpr int kCardsPerMonth = 3;

    explicit CheckInController(QObject *parent = nullptr);
    ~CheckInController() override;

    bool loading() const { return m_loading; }
    bool checkingIn() const { return m_checkingIn; }
    bool showConfetti() const { return m_showConfetti; }
    bool todayChecked() const;
    bool buttonGreen() const { return todayChecked() || m_showConfetti; }
    bool buttonEnabled() const { return !m_checkingIn && !todayChecked(); }
    // The button's soft shadow in its own start colour at 40% (10 down, blur 30).
    QVariantList buttonShadows() const;
    QString buttonLabel() const;
    QString buttonIcon() const;
    int displayedStreak() const { return m_displayedStreak; }
    int displayedTotal() const { return m_displayedTotal; }
    int captionStreak() const { return m_calendar ? int(m_calendar->currentStreak) : 0; }
    QString monthTitle() const { return monthTitle(m_year, m_month); }
    bool isCurrentMonth() const;
    bool canGoForward() const { return !isCurrentMonth(); }
    int cardsLeft() const { return m_calendar ? int(m_calendar->makeupQuotaLeft) : 0; }
    QString cardsText() const;
    CalendarDaysModel *days() { return &m_days; }
    int shownYear() const { return m_year; }
    int shownMonth() const { return m_month; }
    const std::optional<CheckInCalendar> &calendar() const { return m_calendar; }
    double bounceScale() const;
    double confettiValue() const;
    QVariantList confettiDots() const;

    static QString monthTitle(int year, int month);
    // "2025-03" and "2025-03-05".
    static QString monthParam(int year, int month);
    static QString makeupDate(int year, int month, int day);
    // The confirmation's message for `day` with `cards` left.
    static QString makeupMessage(int month, int day, int cards);
    // The interval of a count: 1200 ms ÷ the distance, kept in 20..100.
    static int countIntervalMs(int from, int to);

    Q_INVOKABLE void checkIn();
    // The back control: the page beneath, else home.
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void prevMonth();
    Q_INVOKABLE void nextMonth();
    // A tap on a day cell: the confirmation of a make-up for a day open to one.
    Q_INVOKABLE void tapDay(int day);

    // The running steps, for tests.
    QCoro::Task<void> loadCalendar();
    QCoro::Task<void> runCheckIn();
    QCoro::Task<void> runTapDay(int day);
    QCoro::Task<void> runMakeup(int day);

Q_SIGNALS:
    void stateChanged();
    void countersChanged();
    void animationChanged();
    // Every toast this page shows.
    void toastShown(const QString &message, bool isError);

private:
    std::shared_ptr<CheckInApi> api() const;
    void toast(const QString &message, bool isError);
    void rebuildDays();
    void animateCounter(bool streak, int from, int to);
    void stopCelebration();

    int m_year = 0;
    int m_month = 0;
    std::optional<CheckInCalendar> m_calendar;
    bool m_loading = true;
    bool m_checkingIn = false;
    bool m_showConfetti = false;
    bool m_makingUp = false;
    int m_displayedStreak = 0;
    int m_displayedTotal = 0;
    CalendarDaysModel m_days;
    AnimationController *m_bounce = nullptr;
    AnimationController *m_confetti = nullptr;
    Timer *m_celebration = nullptr;
    Timer *m_streakCount = nullptr;
    Timer *m_totalCount = nullptr;
    RequestCounter m_loads;
};

} // namespace bm
