#pragma once

#include "shell/routes.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace bm {

class Timer;

// The pages that a navigator shows, kept in step with the router's stack.
// The root navigator's model groups consecutive pages of the shell route
// into one layer (the main scaffold, kept while its inner page changes) and
// gives every other page a layer of its own; the scaffold's nested model
// holds the shell's pages one by one. Rows run bottom to top.
//
// A layer that arrives on top enters: the shell's page for 680 ms without a
// visible change, any other page with the theme's page transition. Layers
// that it replaces stay beneath it until it has entered. A layer popped off
// the top leaves with its reverse transition (none for the shell). All
// timing runs on bm::Clock.
class PageStackModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page host")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    // The path (without query) of the top page that is not leaving; for the
    // scaffold's nested model, the shell's current location.
    Q_PROPERTY(QString topPath READ topPath NOTIFY topPathChanged)
    // Whether that page is shown inside the main scaffold (whose title bar
    // carries the window buttons).
    Q_PROPERTY(bool topIsShell READ topIsShell NOTIFY topPathChanged)
    // Whether that page is drawn on black (the video player): what floats
    // over it, such as the window buttons, takes its light variant.
    Q_PROPERTY(bool topIsDark READ topIsDark NOTIFY topPathChanged)

public:
    static constexpr qint64 kShellEnterMs = 680;
    static constexpr qint64 kShellLeaveMs = 0;
    static constexpr qint64 kPageTransitionMs = 300;

    enum Phase { Entering, Shown, Leaving };
    Q_ENUM(Phase)

    enum Role {
        KeyRole = Qt::UserRole + 1,
        ShellRole,      // the layer is the main scaffold
        PageRole,       // page layers: the router's page description
        PagesRole,      // shell layers: the nested PageStackModel
        PhaseRole,      // Entering, Shown or Leaving
        CoveredRole,    // a settled layer above hides this one
        TransitionRole, // ms of the running transition
        SourceRole,     // page layers: the QML file to load
        PropertiesRole, // page layers: its initial properties
        PoppedRole,     // leaving because it was popped off the top
    };

    // `groupShell`: the root navigator's model (groups the shell's pages).
    explicit PageStackModel(bool groupShell = true, QObject *parent = nullptr);
    ~PageStackModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Brings the layers in step with `stack` (bottom to top).
    void sync(const QList<RouteEntry> &stack);
    // Follows `router` from now on (and syncs at once).
    void follow(AppRouter *router);

    QString topPath() const;
    bool topIsShell() const { return m_topIsShell; }
    bool topIsDark() const { return isDarkPage(m_topPath); }
    // The pages of their own that are drawn on black, by path.
    static bool isDarkPage(const QString &path);

    // The QML file for a page's component: the placeholder screen for a
    // screen not built yet (screensNotBuilt) or one no module has, else
    // qrc:/Brenmoor/<Module>/<Component>.qml.
    static QString sourceFor(const QString &component);
    // The initial properties for that file: the page's arguments, or for
    // the placeholder the screen's name and its arguments.
    static QVariantMap propertiesFor(const QVariantMap &page);

    // For tests: the layers as "key:shell|page:phase" strings, bottom up.
    QStringList describe() const;
    PageStackModel *nestedAt(int row) const;

Q_SIGNALS:
    void countChanged();
    void topPathChanged();

private:
    struct Layer {
        quint64 key = 0;
        bool shell = false;
        QList<RouteEntry> entries; // the shell's pages, or the one page
        Phase phase = Shown;
        qint64 transitionMs = 0;
        QPointer<PageStackModel> nested;
        Timer *timer = nullptr;
        bool covered = false;
        bool popped = false;
    };
    struct Wanted {
        bool shell = false;
        QList<RouteEntry> entries;
    };

    QList<Wanted> group(const QList<RouteEntry> &stack) const;
    static bool sameLayer(const Layer &have, const Wanted &want);
    void startPhase(Layer &layer, Phase phase, qint64 ms);
    void phaseEnded(quint64 key);
    void removeKey(quint64 key);
    void refreshCovered();
    void emitTopPath();
    int rowOf(quint64 key) const;

    const bool m_groupShell;
    QList<Layer> m_layers;
    quint64 m_nextKey = 1;
    QString m_topPath;
    bool m_topIsShell = false;
};

} // namespace bm
