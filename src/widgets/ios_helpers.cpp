/*
 * Puts toasts and modal dialogs on screen for both C++ and QML callers. A toast goes to the
 * overlay found from the caller's place in the item tree, becomes a row of that overlay's model
 * and is removed by its own timer. A dialog is a request object, filled in first and then pushed
 * on the one shared stack; its buttons lead to close(), which stores the answer, takes the request
 * off the stack and emits closed(), which wakes the awaiting coroutine. The QML entry points
 * convert their arguments and results and pass on to the C++ ones.
 */
#include "widgets/ios_helpers.h"

#include "design/colors.h"
#include "design/theme.h"
#include "design/workbench_tokens.h"
#include "platform/haptics.h"
#include "utils/clock.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QQuickWindow>
#include <qcoro/qcoroqml.h>
#include <qcoro/qcorosignal.h>

namespace bm {

// ---- toasts ----------------------------------------------------------------

int ToastListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows exist only under the invalid root index.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ToastListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ToastEntry &e = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case MessageRole:
        return e.message;
    case IsErrorRole:
        return e.isError;
    case BackgroundRole:
        return e.background;
    case BorderRole:
        return e.border;
    case DotRole:
        return e.dot;
    case TextColorRole:
        return e.text;
    default:
        return {};
    }
}

QHash<int, QByteArray> ToastListModel::roleNames() const
{
    return {{MessageRole, "message"},    {IsErrorRole, "isError"}, {BackgroundRole, "backgroundColor"},
            {BorderRole, "borderColor"}, {DotRole, "dotColor"},    {TextColorRole, "textColor"}};
}

void ToastListModel::append(const ToastEntry &entry)
{
    // The size before the append is the new row's index: with two toasts the third becomes row 2.
    // The change has to happen between the begin and end calls for views to stay in step.
    const int row = int(m_entries.size());
    beginInsertRows({}, row, row);
    m_entries.append(entry);
    endInsertRows();
}

// Looks up by id because rows shift: once toast 1 of 1, 2, 3 is gone, toast 2 sits at row 0.
bool ToastListModel::remove(quint64 id)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].id == id) {
            beginRemoveRows({}, i, i);
            m_entries.removeAt(i);
            endRemoveRows();
            return true;
        }
    }
    return false;
}

namespace {

// Overlays in order of creation, which nearest() walks from the back. Being local to the function,
// the list is built on first use.
QList<QPointer<ToastOverlay>> &overlays()
{
    static QList<QPointer<ToastOverlay>> list;
    return list;
}

ToastOverlay *overlayChildOf(QQuickItem *item)
{
    // Direct children only, the last in the list first.
    const QList<QQuickItem *> children = item->childItems();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (auto *overlay = qobject_cast<ToastOverlay *>(*it))
            return overlay;
    }
    return nullptr;
}

} // namespace

ToastOverlay::ToastOverlay(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Clicks and touches pass through to what lies beneath.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptTouchEvents(false);
    setAcceptHoverEvents(false);
    overlays().append(this);
}

ToastOverlay::~ToastOverlay()
{
    // Has to happen here, while the QPointers still hold this object; QObject's destructor clears
    // them later, and a cleared entry would no longer match.
    overlays().removeAll(this);
}

void ToastOverlay::insert(const QString &message, bool isError)
{
    insert(message, isError, ThemeTokens::inForceAt(this)->dark());
}

void ToastOverlay::insert(const QString &message, bool isError, bool dark)
{
    ToastEntry e;
    e.id = m_nextId++;
    e.message = message;
    e.isError = isError;
    e.background = QColor::fromRgba(colors::withOpacity(WorkbenchTokens::wRaised.pick(dark), 0.96));
    // Errors use the same red in light and dark; only the other toasts take a border and dot from
    // the theme.
    e.border =
        QColor::fromRgba(isError ? colors::withOpacity(colors::errorRed, 0.45) : WorkbenchTokens::wBorder.pick(dark));
    e.dot = QColor::fromRgba(isError ? colors::errorRed : WorkbenchTokens::wSuccess.pick(dark));
    e.text = QColor::fromRgba(WorkbenchTokens::wText.pick(dark));
    m_toasts.append(e);

    // One timer per toast: two shown 1,000 ms apart leave at 2,400 and 3,400 ms after the first
    // was shown.
    Timer *timer = Clock::instance().createTimer(this);
    timer->setSingleShot(true);
    const quint64 id = e.id;
    // Captures the id, not the row, which may have moved by then. With `this` as context the
    // connection ends with the overlay.
    connect(timer, &Timer::timeout, this, [this, timer, id] {
        m_toasts.remove(id); // a toast already gone stays gone
        timer->deleteLater();
    });
    timer->start(IOSToast::durationMs);
}

namespace {

// The item that `context` is (or belongs to through its parents); a window
// stands for its content item.
QQuickItem *itemOf(QObject *context)
{
    // Starts with the object itself, then climbs the QObject parents, so a plain object owned by
    // an item resolves to that item.
    for (QObject *o = context; o; o = o->parent()) {
        if (auto *window = qobject_cast<QQuickWindow *>(o))
            return window->contentItem();
        if (auto *item = qobject_cast<QQuickItem *>(o))
            return item;
    }
    return nullptr;
}

} // namespace

ToastOverlay *ToastOverlay::nearest(QObject *context)
{
    if (QQuickItem *item = itemOf(context)) {
        // At each level the item itself is tried, then its direct children, before climbing. An
        // overlay laid beside the caller under a common parent is therefore found before one
        // nearer the window's root.
        for (QQuickItem *i = item; i; i = i->parentItem()) {
            if (auto *overlay = qobject_cast<ToastOverlay *>(i))
                return overlay;
            if (ToastOverlay *overlay = overlayChildOf(i))
                return overlay;
        }
        // Shown from a place with no overlay near it: nowhere to go.
        return nullptr;
    }
    // No place given (or an object outside any item): the most recent
    // overlay still alive, preferring one that is shown (a hidden area's
    // overlay would swallow the toast).
    auto &list = overlays();
    ToastOverlay *hidden = nullptr;
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        if (!*it)
            continue;
        if ((*it)->isVisible())
            return *it;
        // Keeps the first hidden overlay met, which is the newest, as the fallback.
        if (!hidden)
            hidden = *it;
    }
    return hidden;
}

void IOSToast::show(QObject *context, const QString &message, bool isError)
{
    ToastOverlay *overlay = ToastOverlay::nearest(context);
    if (!overlay)
        return;
    // The colours are the caller's: a toast from the dark workbench is dark
    // even when it lands in an overlay of the light window.
    QQuickItem *item = itemOf(context);
    // When the context leads to no item, the theme at the overlay decides.
    overlay->insert(message, isError, ThemeTokens::inForceAt(item ? item : overlay)->dark());
}

// ---- dialogs ---------------------------------------------------------------

QVariantList DialogRequest::items() const
{
    // The callbacks are not exported: QML reports the chosen index to choose(), which holds to
    // this same order. The avatar key is present only for entries that have one.
    QVariantList list;
    for (const ActionSheetItem &item : m_items) {
        QVariantMap entry{{QStringLiteral("label"), item.label}, {QStringLiteral("isDestructive"), item.isDestructive}};
        if (item.avatar) {
            entry.insert(QStringLiteral("avatar"),
                         QVariantMap{{QStringLiteral("nickname"), item.avatar->nickname},
                                     {QStringLiteral("avatarUrl"), item.avatar->avatarUrl}});
        }
        list.append(entry);
    }
    return list;
}

void DialogRequest::close(std::optional<bool> result)
{
    // Only the first close counts; a second press or a dismissal during closing changes nothing.
    if (!m_open)
        return;
    // The flag drops first, so a call back into close() from the steps below returns at once. The
    // result is stored before closed() is emitted, because the awaiting coroutine reads it when it
    // wakes. Deletion is deferred, since handlers and that coroutine may still be using the
    // object.
    m_open = false;
    m_result = result;
    DialogStack::instance()->remove(this);
    Q_EMIT closed();
    deleteLater();
}

void DialogRequest::acknowledge()
{
    if (m_kind == Alert)
        close(std::nullopt);
}

void DialogRequest::cancel()
{
    // A confirmation answers false, which callers can tell from no answer; a sheet has no such
    // answer to give.
    if (m_kind == Confirm)
        close(false);
    else if (m_kind == ActionSheet)
        close(std::nullopt);
}

void DialogRequest::confirm()
{
    if (m_kind == Confirm)
        close(true);
}

void DialogRequest::choose(int index)
{
    // With three entries only 0 to 2 pass. A sheet already closed ignores the press, so an entry
    // cannot act twice.
    if (m_kind != ActionSheet || !m_open || index < 0 || index >= m_items.size())
        return;
    // Copied out so that the call does not depend on the request once it is closed. By the time
    // the action runs this sheet is off the stack, so it may open another dialog.
    const std::function<void()> action = m_items.at(index).onPressed;
    close(std::nullopt);
    if (action)
        action();
}

void DialogRequest::barrierTapped()
{
    if (m_kind == ActionSheet)
        close(std::nullopt);
}

void DialogRequest::dismiss()
{
    close(std::nullopt);
}

DialogStack *DialogStack::instance()
{
    // Built on first use and never deleted. C++ ownership keeps a QML engine from collecting an
    // object that C++ callers share.
    static DialogStack *stack = [] {
        auto *s = new DialogStack;
        QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
        return s;
    }();
    return stack;
}

DialogStack *DialogStack::create(QQmlEngine *, QJSEngine *)
{
    // The QCoro types are registered once, when QML first asks for the singleton and so before it
    // can call a method that returns a QmlTask.
    static const bool registered = [] {
        QCoro::Qml::registerTypes();
        return true;
    }();
    Q_UNUSED(registered)
    return instance();
}

QVariant DialogStack::data(const QModelIndex &index, int role) const
{
    if (role == KindRole) {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        // Sent as a plain int, which QML can compare with the Kind values.
        return int(at(index.row())->kind());
    }
    return OverlayStack::data(index, role);
}

QHash<int, QByteArray> DialogStack::roleNames() const
{
    QHash<int, QByteArray> roles = OverlayStack::roleNames();
    roles.insert(KindRole, "kind");
    return roles;
}

void DialogStack::dismissRequest(QObject *request)
{
    // The cast relies on the stack holding nothing but DialogRequest objects, the type open()
    // takes.
    static_cast<DialogRequest *>(request)->dismiss();
}

DialogRequest *DialogStack::open(DialogRequest *request)
{
    Haptics::instance().lightImpact();
    if (!push(request)) {
        // Nothing can show it: closed at once, without an answer.
        request->m_open = false;
        // Deferred, because the pointer is still returned. closed() is not emitted on this path;
        // awaitAnswer() sees the cleared flag and does not wait.
        request->deleteLater();
    }
    return request;
}

namespace {

// Takes the pointer by value, so it lives in the coroutine and turns null if the request is
// destroyed during the wait.
QCoro::Task<std::optional<bool>> awaitAnswer(QPointer<DialogRequest> request)
{
    // Waiting on a request that is already closed would never end, as its signal does not come
    // again.
    if (request && request->isOpen())
        co_await qCoro(request.data(), &DialogRequest::closed);
    co_return request ? request->result() : std::nullopt;
}

QCoro::Task<QVariant> answerAsVariant(QCoro::Task<std::optional<bool>> task)
{
    const std::optional<bool> answer = co_await task;
    // An invalid QVariant reaches QML as undefined, which keeps no answer apart from false.
    co_return answer ? QVariant(*answer) : QVariant();
}

std::optional<QString> optionalText(const QJSValue &v)
{
    // An empty string is still a value: the dialog then reports hasTitle as true with an empty
    // title.
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return v.toString();
}

} // namespace

void IOSDialog::alert(const QString &title, const QString &message)
{
    // Has no parent and needs no owner: close() or a refused push schedules its deletion.
    auto *request = new DialogRequest(DialogRequest::Alert);
    request->m_title = title;
    request->m_message = message;
    DialogStack::instance()->open(request);
}

QCoro::Task<std::optional<bool>> IOSDialog::confirm(const QString &title, const QString &message,
                                                    const QString &confirmText, bool isDestructive,
                                                    const QString &cancelText)
{
    auto *request = new DialogRequest(DialogRequest::Confirm);
    request->m_title = title;
    request->m_message = message;
    request->m_confirmText = confirmText;
    request->m_cancelText = cancelText;
    request->m_isDestructive = isDestructive;
    // The fields are filled in before open() because their properties are CONSTANT, so QML would
    // not be told of a later change.
    return awaitAnswer(DialogStack::instance()->open(request));
}

QCoro::Task<std::optional<bool>> IOSDialog::confirmDelete(const QString &title, const QString &message)
{
    return confirm(title, message, QStringLiteral("删除"), true);
}

// The arguments are taken by value, so the coroutine owns them whatever the caller's copies do.
QCoro::Task<void> IOSDialog::actionSheet(QList<ActionSheetItem> items, std::optional<QString> title,
                                         std::optional<QString> message)
{
    auto *request = new DialogRequest(DialogRequest::ActionSheet);
    request->m_title = std::move(title);
    request->m_message = std::move(message);
    request->m_items = std::move(items);
    co_await awaitAnswer(DialogStack::instance()->open(request));
}

void DialogStack::alert(const QString &title, const QString &message)
{
    IOSDialog::alert(title, message);
}

QCoro::QmlTask DialogStack::confirm(const QString &title, const QString &message, const QString &confirmText,
                                    bool isDestructive)
{
    return answerAsVariant(IOSDialog::confirm(title, message, confirmText, isDestructive));
}

QCoro::QmlTask DialogStack::confirmDelete(const QString &title, const QString &message)
{
    return answerAsVariant(IOSDialog::confirmDelete(title, message));
}

QCoro::QmlTask DialogStack::actionSheet(const QJSValue &items, const QJSValue &title, const QJSValue &message)
{
    QList<ActionSheetItem> list;
    // A value without a length counts as 0 and gives a sheet with no entries.
    const int n = items.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < n; ++i) {
        const QJSValue item = items.property(quint32(i));
        QJSValue callback = item.property(QStringLiteral("onPressed"));
        ActionSheetItem entry;
        entry.label = item.property(QStringLiteral("label")).toString();
        entry.isDestructive = item.property(QStringLiteral("isDestructive")).toBool();
        // Without a callable onPressed the function stays empty, and choosing the entry just
        // closes the sheet. The lambda keeps its own QJSValue, so the callback outlasts the array
        // it came from.
        if (callback.isCallable())
            entry.onPressed = [callback]() mutable { callback.call(); };
        list.append(entry);
    }
    return IOSDialog::actionSheet(std::move(list), optionalText(title), optionalText(message));
}

} // namespace bm

#include "moc_ios_helpers.cpp"
