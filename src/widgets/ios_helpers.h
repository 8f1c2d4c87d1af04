#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcoroqmltask.h>
#include <qcoro/qcorotask.h>

#include "widgets/overlay_stack.h"

#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace bm {

class Timer;

// One toast on screen. Its colours are fixed when it is shown, so it keeps
// them when the user switches between light and dark meanwhile.
struct ToastEntry {
    quint64 id = 0;
    QString message;
    bool isError = false;
    QColor background;
    QColor border;
    QColor dot;
    QColor text;
};

// The toasts of one overlay, oldest first (the newest is drawn uppermost).
class ToastListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { MessageRole = Qt::UserRole + 1, IsErrorRole, BackgroundRole, BorderRole, DotRole, TextColorRole };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void append(const ToastEntry &entry);
    // Removes the toast with `id`; false when it was already gone.
    bool remove(quint64 id);
    const QList<ToastEntry> &entries() const { return m_entries; }

private:
    QList<ToastEntry> m_entries;
};

// Where toasts are drawn: an item laid over a page or the window. Toasts ask
// for the overlay nearest to the caller; every overlay registers itself.
class ToastOverlay : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bm::ToastListModel *toasts READ toasts CONSTANT)
public:
    explicit ToastOverlay(QQuickItem *parent = nullptr);
    ~ToastOverlay() override;

    ToastListModel *toasts() { return &m_toasts; }

    // Inserts a toast and removes it 2,400 ms later (once). The colours are
    // those of `dark`, or of the theme in force at the overlay.
    void insert(const QString &message, bool isError);
    void insert(const QString &message, bool isError, bool dark);

    // The overlay nearest above `context` (an item, or an object whose
    // parent chain reaches an item); none when that item has no overlay
    // above it. A null context, or an object that belongs to no item, gets
    // the most recently created overlay that is still alive (a shown one
    // before a hidden one).
    static ToastOverlay *nearest(QObject *context);

private:
    ToastListModel m_toasts;
    quint64 m_nextId = 1;
};

// Short notices in the top-right corner: 2.4 seconds each, never taking
// input, overlapping when shown close together.
class IOSToast
{
public:
    static constexpr qint64 durationMs = 2400;

    // Shows `message` in the overlay nearest to `context`, in the colours of
    // the theme in force there (ThemeTokens::inForceAt); silently dropped
    // when there is no overlay.
    static void show(QObject *context, const QString &message, bool isError = false);
};

// The toast for QML, as `IOSToast.show(message, isError, context)`. Pass an
// item of the caller as `context`, so that the toast lands in that area.
class IOSToastService : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(IOSToast)
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE void show(const QString &message, bool isError = false, QObject *context = nullptr)
    {
        IOSToast::show(context, message, isError);
    }
};

// A person's avatar drawn before an entry's label.
struct ActionSheetAvatar {
    QString nickname;
    QVariant avatarUrl; // invalid: the nickname's initial
};

// One entry of an action sheet.
struct ActionSheetItem {
    QString label;
    std::function<void()> onPressed;
    bool isDestructive = false;
    std::optional<ActionSheetAvatar> avatar = std::nullopt;
};

// One open dialog, as the dialog layer draws it; its buttons answer through
// the invokables.
class DialogRequest : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Dialogs are opened through IOSDialog")
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(bool hasTitle READ hasTitle CONSTANT)
    Q_PROPERTY(bool hasMessage READ hasMessage CONSTANT)
    Q_PROPERTY(QString confirmText READ confirmText CONSTANT)
    Q_PROPERTY(QString cancelText READ cancelText CONSTANT)
    Q_PROPERTY(bool isDestructive READ isDestructive CONSTANT)
    Q_PROPERTY(QVariantList items READ items CONSTANT)
public:
    enum Kind { Alert, Confirm, ActionSheet };
    Q_ENUM(Kind)

    DialogRequest(Kind kind, QObject *parent = nullptr)
        : QObject(parent)
        , m_kind(kind)
    {
    }

    Kind kind() const { return m_kind; }
    QString title() const { return m_title.value_or(QString()); }
    QString message() const { return m_message.value_or(QString()); }
    bool hasTitle() const { return m_title.has_value(); }
    bool hasMessage() const { return m_message.has_value(); }
    QString confirmText() const { return m_confirmText; }
    QString cancelText() const { return m_cancelText; }
    bool isDestructive() const { return m_isDestructive; }
    // Each {label, isDestructive}, in list order.
    QVariantList items() const;
    bool isOpen() const { return m_open; }
    std::optional<bool> result() const { return m_result; }

    // "好" of an alert.
    Q_INVOKABLE void acknowledge();
    // "取消" of a confirmation: false.
    Q_INVOKABLE void cancel();
    // The confirm button: true.
    Q_INVOKABLE void confirm();
    // An entry of an action sheet: the sheet closes, then the entry acts.
    Q_INVOKABLE void choose(int index);
    // The barrier (or Escape): closes an action sheet; does nothing on an
    // alert or a confirmation.
    Q_INVOKABLE void barrierTapped();
    // Closes the dialog without an answer.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void closed();

private:
    friend class IOSDialog;
    friend class DialogStack;
    void close(std::optional<bool> result);

    Kind m_kind;
    std::optional<QString> m_title;
    std::optional<QString> m_message;
    QString m_confirmText;
    QString m_cancelText = QStringLiteral("取消");
    bool m_isDestructive = false;
    QList<ActionSheetItem> m_items;
    std::optional<bool> m_result;
    bool m_open = true;
};

// The open dialogs in stacking order (the last one on top), for the dialog
// layer of the window to draw. Without a dialog layer a dialog is closed at
// once without an answer; when the last layer goes, the open dialogs close
// without an answer.
class DialogStack : public bm::OverlayStack
{
    Q_OBJECT
    QML_NAMED_ELEMENT(IOSDialog)
    QML_SINGLETON
public:
    enum Role { KindRole = FirstExtraRole };

    static DialogStack *instance();
    static DialogStack *create(QQmlEngine *, QJSEngine *);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    DialogRequest *at(int i) const { return static_cast<DialogRequest *>(requestAt(i)); }
    DialogRequest *top() const { return count() == 0 ? nullptr : at(count() - 1); }

    Q_INVOKABLE void alert(const QString &title, const QString &message);
    // Resolves to true, false, or undefined when closed without an answer.
    Q_INVOKABLE QCoro::QmlTask confirm(const QString &title, const QString &message,
                                       const QString &confirmText = QStringLiteral("确定"), bool isDestructive = false);
    Q_INVOKABLE QCoro::QmlTask confirmDelete(const QString &title, const QString &message);
    // `items`: [{label, isDestructive, onPressed}]; title and message are left
    // out when undefined.
    Q_INVOKABLE QCoro::QmlTask actionSheet(const QJSValue &items, const QJSValue &title = QJSValue(),
                                           const QJSValue &message = QJSValue());

protected:
    void dismissRequest(QObject *request) override;

private:
    friend class IOSDialog;
    friend class DialogRequest;
    // Not default-constructible from outside, so that QML uses create().
    DialogStack() = default;
    DialogRequest *open(DialogRequest *request);
};

// The modal questions, for C++ callers.
class IOSDialog
{
public:
    static void alert(const QString &title, const QString &message);
    // true for the confirm button, false for "取消", none when the dialog was
    // closed another way.
    // `cancelText` labels the button that answers false.
    static QCoro::Task<std::optional<bool>> confirm(const QString &title, const QString &message,
                                                    const QString &confirmText = QStringLiteral("确定"),
                                                    bool isDestructive = false,
                                                    const QString &cancelText = QStringLiteral("取消"));
    static QCoro::Task<std::optional<bool>> confirmDelete(const QString &title, const QString &message);
    // Completes when the sheet closes; a chosen entry acts through its own
    // callback, right after the sheet is gone.
    static QCoro::Task<void> actionSheet(QList<ActionSheetItem> items, std::optional<QString> title = std::nullopt,
                                         std::optional<QString> message = std::nullopt);
};

} // namespace bm
