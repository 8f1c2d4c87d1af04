#pragma once

#include "widgets/overlay_stack.h"
#include <QColor>
#include <QObject>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <coroutine>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace bm {

// One modal bottom sheet on screen: the component it shows (a file of the
// app's QML module, by name), the properties it is made with, and how it
// ends. The sheet's own content closes it with a value (`close`); a tap
// outside it, a drag down or Escape dismisses it without one (`dismiss`).
class SheetRequest : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Sheets are opened through SheetHost")
    Q_PROPERTY(QString component READ component CONSTANT)
    Q_PROPERTY(QString source READ source CONSTANT)
    Q_PROPERTY(QVariantMap properties READ properties CONSTANT)
    Q_PROPERTY(bool open READ isOpen NOTIFY closed)
    // False: a tap outside, Escape and a drag down leave it open.
    Q_PROPERTY(bool dismissible READ dismissible CONSTANT)
    // Set by a sheet's content that asks for its own surface: a colour (an
    // invalid one: the page background) and a distance from the window's
    // sides and bottom (0: the sheet rests on the bottom edge).
    Q_PROPERTY(QColor surfaceColor MEMBER m_surfaceColor NOTIFY surfaceChanged)
    Q_PROPERTY(qreal inset MEMBER m_inset NOTIFY surfaceChanged)
    // A sheet that sizes itself by a share of the height it may take (the
    // layer's height less the inset) rather than by its content: `extent`
    // is that share, between `minExtent` and `maxExtent`, changed by a drag
    // of the sheet's top strip (see dragExtent).
    Q_PROPERTY(bool sizedByExtent READ sizedByExtent NOTIFY extentChanged)
    Q_PROPERTY(qreal extent READ extent NOTIFY extentChanged)
    Q_PROPERTY(qreal minExtent READ minExtent NOTIFY extentChanged)
    Q_PROPERTY(qreal maxExtent READ maxExtent NOTIFY extentChanged)

public:
    SheetRequest(const QString &component, const QVariantMap &properties, QObject *parent = nullptr);
    // One deleted while open leaves the host's list.
    ~SheetRequest() override;

    QString component() const { return m_component; }
    // The component's file ("qrc:/Brenmoor/<Module>/<component>.qml").
    QString source() const;
    QVariantMap properties() const { return m_properties; }
    bool isOpen() const { return m_open; }
    bool dismissible() const { return m_dismissible; }
    // The value it was closed with; none after a dismissal or while open.
    std::optional<QVariant> result() const { return m_result; }

    // Closes the sheet with `value`; later calls do nothing.
    Q_INVOKABLE void close(const QVariant &value);
    // Closes the sheet without a value; later calls do nothing.
    Q_INVOKABLE void dismiss();
    // A tap outside, Escape or a drag down: dismisses a dismissible sheet.
    Q_INVOKABLE void userDismiss();

    bool sizedByExtent() const { return m_maxExtent > 0; }
    qreal extent() const { return m_extent; }
    qreal minExtent() const { return m_minExtent; }
    qreal maxExtent() const { return m_maxExtent; }
    // Called by the content once: from then on the sheet is `initial` of
    // the height it may take and can be dragged between `min` and `max`
    // (each a share in (0, 1]; a range that does not hold `initial` is
    // ignored).
    Q_INVOKABLE void setExtentRange(qreal min, qreal initial, qreal max);
    // A drag of the top strip starts; `dragExtent` measures from here.
    Q_INVOKABLE void beginExtentDrag();
    // The strip is `dy` pixels below where the drag started (negative:
    // above) out of `available` pixels the sheet may take. A sheet sized by
    // its content is moved down by the whole drag downwards; one sized by
    // its extent follows the pointer within its range. Gives how far the
    // sheet is moved down, in pixels: for a resized sheet the part of the
    // drag below its smallest extent (0 while within the range).
    Q_INVOKABLE qreal dragExtent(qreal dy, qreal available);
    // The drag ends with the sheet `height` pixels high: true when it is
    // to be dismissed (a dismissible sheet moved down by more than a
    // quarter of its height, or flung down faster than kFlingSpeed; a
    // resized sheet only from below its smallest extent). The speed is
    // that of the last two steps on the app's clock.
    Q_INVOKABLE bool endExtentDrag(qreal height);

    static constexpr qreal kFlingSpeed = 900; // pixels a second

Q_SIGNALS:
    // Once, when the sheet closes in any way.
    void closed();
    void surfaceChanged();
    void extentChanged();

private:
    friend class SheetHost;
    void finish(std::optional<QVariant> result);

    QString m_component;
    QVariantMap m_properties;
    std::optional<QVariant> m_result;
    bool m_open = true;
    bool m_dismissible = true;
    QColor m_surfaceColor;
    qreal m_inset = 0;
    qreal m_minExtent = 0;
    qreal m_maxExtent = 0; // 0: sized by its content
    qreal m_extent = 0;
    qreal m_dragStartExtent = 0;
    qreal m_dragOffset = 0;
    qreal m_lastDy = 0;
    qreal m_speed = 0;
    qint64 m_lastDragMs = -1;
};

// The open sheets, the newest last, for the sheet layer of the window to
// draw above the pages (dialogs and toasts stay above the sheets). Without a
// sheet layer a sheet closes at once without a value; when the last layer
// goes, the open sheets are dismissed.
class SheetHost : public bm::OverlayStack
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static SheetHost *instance();
    static SheetHost *create(QQmlEngine *, QJSEngine *);

    SheetRequest *top() const { return count() == 0 ? nullptr : static_cast<SheetRequest *>(requestAt(count() - 1)); }

    // Shows `component` made with `properties` (the request itself is added
    // as the property "sheet"), and completes when it closes: with the value
    // it was closed with, or none.
    static QCoro::Task<std::optional<QVariant>> present(const QString &component, QVariantMap properties = {},
                                                        bool dismissible = true);
    // The same, opened synchronously: the request, already on screen.
    SheetRequest *open(const QString &component, QVariantMap properties = {}, bool dismissible = true);

protected:
    void dismissRequest(QObject *request) override;

private:
    friend class SheetRequest;
    SheetHost() = default;

    // Waits for one open request to close and gives the value it closed with.
    class ClosedAwaiter
    {
    public:
        explicit ClosedAwaiter(SheetRequest *request)
            : m_request(request)
        {
        }
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> awaiting);
        std::optional<QVariant> await_resume();

    private:
        SheetRequest *m_request;
        std::optional<QVariant> m_result;
    };
};

} // namespace bm
