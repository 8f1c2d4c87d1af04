#pragma once

#include "shell/page_stack.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace bm {

class AppRouter;
class SettingsNotifier;
class UsageTracker;

// The root app's state: applies the user's theme colour and dark mode to
// the app-wide theme, keeps the root page stack in step with the router and
// reports every route change (pushes and pops included) to the usage
// tracker.
class BrenmoorAppState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the boot")
    Q_PROPERTY(bm::PageStackModel *pages READ pages CONSTANT)
    // The item whose window shows the app; a change of theme fades from a
    // picture of it.
    Q_PROPERTY(QQuickItem *root READ root WRITE setRoot NOTIFY rootChanged)

public:
    BrenmoorAppState(AppRouter *router, SettingsNotifier *settings, UsageTracker *tracker, QObject *parent = nullptr);
    ~BrenmoorAppState() override;

    PageStackModel *pages() const { return m_pages; }
    QQuickItem *root() const { return m_root; }
    void setRoot(QQuickItem *root);
    // The picture of the app in the old theme while a change fades in.
    const QImage &themeFadeImage() const { return m_fadeImage; }
    Q_INVOKABLE void themeFadeFinished();

    // Reports the router's current usage path, when it has one.
    void syncRoute();

    // The page host tells when a page's screen has loaded; the first one is
    // logged (category bm.startup) once the window has drawn it.
    Q_INVOKABLE void pageLoaded(const QString &component);

Q_SIGNALS:
    void rootChanged();
    // The theme changed; the picture of the old one is ready to fade out.
    void themeFadeStarted();

private:
    void applySettings();

    QPointer<AppRouter> m_router;
    QPointer<SettingsNotifier> m_settings;
    UsageTracker *m_tracker;
    PageStackModel *m_pages;
    QPointer<QQuickItem> m_root;
    QImage m_fadeImage;
    bool m_firstPageSeen = false;
};

// Draws the app state's picture of the old theme (the window's size).
class ThemeFadeItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bm::BrenmoorAppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
public:
    explicit ThemeFadeItem(QQuickItem *parent = nullptr);
    BrenmoorAppState *appState() const { return m_state; }
    void setAppState(BrenmoorAppState *state);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void appStateChanged();
    // A picture of the old theme is ready: fade it out.
    void fadeStarted();

private:
    QPointer<BrenmoorAppState> m_state;
};

} // namespace bm
