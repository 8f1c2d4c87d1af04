#pragma once

#include "api/community_api.h"
#include "models/community_post.h"

#include <QAbstractListModel>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace bm {

class Timer;

// The feed's posts with each card's expanded flag.
class CommunityPostListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { PostRole = Qt::UserRole + 1, PostIdRole, ExpandedRole, ExpandableRole };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<CommunityPost> &posts() const { return m_posts; }
    void reset(const QList<CommunityPost> &posts);
    void append(const QList<CommunityPost> &posts);
    // Removes every post with that id.
    void remove(const QString &id);
    // The first post with that id, or null.
    const CommunityPost *find(const QString &id) const;
    // Changes the first post with that id; false when none is listed.
    bool update(const QString &id, const std::function<void(CommunityPost &)> &change);
    void setExpanded(const QSet<QString> &expanded);

private:
    QList<CommunityPost> m_posts;
    QSet<QString> m_expanded;
};

// Width-to-height ratios of single post pictures, by path, for the life of
// the process, so that a card built again has its final height at once.
class PostImageRatios : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // The known ratio, or 0 when unknown.
    Q_INVOKABLE double known(const QString &path) const;
    Q_INVOKABLE void remember(const QString &path, double ratio);
    // The ratio a single picture is shown at: the known one (1.6 while
    // unknown) kept within 0.8 .. 16/9.
    Q_INVOKABLE static double shown(double ratio);

private:
    static QHash<QString, double> &cache();
};

// "/community" and "/dazi": the feed of posts (tabs, the sub-tabs of "我的",
// search, paging) in two panes with the selected post's detail, and the
// buddy home as the second segment.
class CommunityScreenState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(int initialSegment READ initialSegment WRITE setInitialSegment NOTIFY segmentChanged)
    Q_PROPERTY(int segment READ segment NOTIFY segmentChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY canGoBackChanged)
    Q_PROPERTY(int tab READ tab NOTIFY listChanged)
    Q_PROPERTY(int mySubTab READ mySubTab NOTIFY listChanged)
    Q_PROPERTY(bool searchOpen READ searchOpen NOTIFY listChanged)
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    Q_PROPERTY(bool loadMoreFailed READ loadMoreFailed NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool showFooter READ showFooter NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY listChanged)
    Q_PROPERTY(QString emptyHint READ emptyHint NOTIFY listChanged)
    Q_PROPERTY(QString emptyIcon READ emptyIcon NOTIFY listChanged)
    Q_PROPERTY(bm::CommunityPostListModel *posts READ posts CONSTANT)
    Q_PROPERTY(QString selectedPostId READ selectedPostId NOTIFY selectionChanged)
    // The selected post's id as a number, 0 when it is not one.
    Q_PROPERTY(double selectedPostNumber READ selectedPostNumber NOTIFY selectionChanged)
    Q_PROPERTY(QString bouncingPostId READ bouncingPostId NOTIFY bounceChanged)
    // What the second segment shows: the buddy home, or its placeholder.
    Q_PROPERTY(QString partnerSource READ partnerSource CONSTANT)
    Q_PROPERTY(QVariantMap partnerProperties READ partnerProperties CONSTANT)
    // What the detail pane shows for the selected post.
    Q_PROPERTY(QString detailSource READ detailSource CONSTANT)

public:
    explicit CommunityScreenState(QObject *parent = nullptr);
    ~CommunityScreenState() override;

    static constexpr int kPageSize = 20;
    static constexpr qint64 kSearchDebounceMs = 350;
    static constexpr qint64 kBounceMs = 600;

    int initialSegment() const { return m_initialSegment; }
    void setInitialSegment(int segment);
    int segment() const { return m_segment; }
    // The back chevron shows while the router has a page to go back to.
    bool canGoBack() const;
    int tab() const { return m_tab; }
    int mySubTab() const { return m_mySubTab; }
    bool searchOpen() const { return m_searchOpen; }
    QString searchText() const { return m_searchText; }
    bool isLoading() const { return m_isLoading; }
    bool loadFailed() const { return m_loadFailed; }
    bool loadingMore() const { return m_loadingMore; }
    bool loadMoreFailed() const { return m_loadMoreFailed; }
    bool hasMore() const { return m_hasMore; }
    // While the search is open nothing pages, so no footer shows.
    bool showFooter() const { return !m_searchOpen && (m_hasMore || m_loadMoreFailed); }
    int page() const { return m_page; }
    bool empty() const { return m_model.rowCount() == 0; }
    QString emptyTitle() const;
    QString emptyHint() const;
    QString emptyIcon() const;
    CommunityPostListModel *posts() { return &m_model; }
    QString selectedPostId() const { return m_selectedPostId; }
    double selectedPostNumber() const;
    QString bouncingPostId() const { return m_bouncingPostId; }
    QString partnerSource() const;
    QVariantMap partnerProperties() const;
    QString detailSource() const;
    // The embedded detail's arguments for the selected post.
    Q_INVOKABLE QVariantMap detailProperties() const;
    // The list the next page request asks for.
    PostList currentList() const;

    void start();
    Q_INVOKABLE void setSegment(int segment);
    Q_INVOKABLE void selectTab(int tab);
    Q_INVOKABLE void selectSubTab(int subTab);
    Q_INVOKABLE void toggleSearch();
    Q_INVOKABLE void setSearchText(const QString &text);
    Q_INVOKABLE void reload(bool showSkeleton = true);
    // Pull to refresh: a reload with the skeleton, a light haptic when it worked.
    Q_INVOKABLE void refresh();
    // The list is near its end (less than 400 px left below).
    Q_INVOKABLE void loadMore();

    Q_INVOKABLE void toggleLike(const QString &postId);
    Q_INVOKABLE void toggleBookmark(const QString &postId);
    Q_INVOKABLE void toggleExpanded(const QString &postId);
    Q_INVOKABLE void openPost(const QString &postId);
    // The comment control: a light haptic, then the post.
    Q_INVOKABLE void openComments(const QString &postId);
    Q_INVOKABLE void closeDetail();
    // What the detail reported when it was left.
    Q_INVOKABLE void applyDetailResult(const QVariantMap &result, const QString &postId);
    // The detail pane's page: its result(map) is applied to the selected
    // post and its close() clears the selection.
    Q_INVOKABLE void attachDetail(QObject *detail);
    Q_INVOKABLE void openAuthorProfile(const QString &postId);
    Q_INVOKABLE void showPostMenu(const QString &postId);
    Q_INVOKABLE void forwardPost(const QString &postId);
    Q_INVOKABLE void editPost(const QString &postId);
    Q_INVOKABLE void deletePost(const QString &postId);
    Q_INVOKABLE void openNotifications();
    Q_INVOKABLE void goBack();

    bool isMyPost(const CommunityPost &post) const;
    bool isExpanded(const QString &postId) const { return m_expanded.contains(postId); }

    void classBegin() override { }
    void componentComplete() override { start(); }

Q_SIGNALS:
    void canGoBackChanged();
    void segmentChanged();
    void listChanged();
    void searchTextChanged();
    void changed();
    void selectionChanged();
    void bounceChanged();
    // The rows' staggered entrance starts over (a tab change) / runs.
    void listEntranceReset();
    void listEntranceRun();
    // A like turned on: the heart bounces.
    void likeBounce(const QString &postId);

private Q_SLOTS:
    void takeDetailResult(const QVariant &result);

private:
    QCoro::Task<> loadFirstPage(bool showSkeleton, bool hapticOnSuccess);
    QCoro::Task<> loadNextPage();
    QCoro::Task<> runLike(QString postId);
    QCoro::Task<> runBookmark(QString postId);
    QCoro::Task<> runDelete(QString postId);
    QCoro::Task<> runEdit(QString postId);
    QCoro::Task<> runNotifications();
    void setSelected(const QString &postId);

    CommunityApi m_api;
    int m_initialSegment = 0;
    int m_segment = 0;
    bool m_segmentTaken = false;
    bool m_started = false;
    int m_tab = 0;
    int m_mySubTab = 0;
    bool m_searchOpen = false;
    QString m_searchText;
    Timer *m_searchDebounce = nullptr;
    bool m_isLoading = true;
    bool m_loadFailed = false;
    bool m_loadingMore = false;
    bool m_loadMoreFailed = false;
    bool m_hasMore = true;
    int m_page = 1;
    // Raised by every first-page load: answers of an older list are dropped.
    quint64 m_generation = 0;
    CommunityPostListModel m_model;
    QSet<QString> m_expanded;
    QString m_selectedPostId;
    QString m_bouncingPostId;
};

} // namespace bm
