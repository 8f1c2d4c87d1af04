#pragma once

#include "api/community_api.h"
#include "models/post_detail_records.h"

#include <QAbstractListModel>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace bm {

// The top-level comments of a post, each with its listed replies.
class CommentThreadModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { CommentRole = Qt::UserRole + 1, CommentIdRole, RepliesRole, MoreRepliesRole, MoreTextRole };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<CommunityComment> &comments() const { return m_comments; }
    void reset(const QList<CommunityComment> &comments);
    void append(const CommunityComment &comment);
    // The row of the first top-level comment with that id, or -1.
    int rowOf(const QString &id) const;
    void change(int row, const std::function<void(CommunityComment &)> &edit);

private:
    QList<CommunityComment> m_comments;
};

// One post with its comments: "/community/post/:id" and the feed's detail
// pane. Loads once; every action is optimistic where the user expects it
// and reports back, when the detail is left, what changed.
class PostDetailState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(double postId READ postIdValue WRITE setPostIdValue NOTIFY postIdChanged)
    Q_PROPERTY(bool embedded READ embedded WRITE setEmbedded NOTIFY embeddedChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bm::PostDetail post READ post NOTIFY changed)
    // The post's relative time, taken again at every read.
    Q_PROPERTY(QString timeLabel READ timeLabel NOTIFY changed)
    Q_PROPERTY(int likes READ likes NOTIFY countsChanged)
    Q_PROPERTY(bool liked READ liked NOTIFY countsChanged)
    Q_PROPERTY(bool bookmarked READ bookmarked NOTIFY countsChanged)
    Q_PROPERTY(int commentCount READ commentCount NOTIFY countsChanged)
    Q_PROPERTY(QString commentHeading READ commentHeading NOTIFY countsChanged)
    Q_PROPERTY(bm::CommentThreadModel *comments READ comments CONSTANT)
    Q_PROPERTY(bool noComments READ noComments NOTIFY threadChanged)
    Q_PROPERTY(bool hasReplyTarget READ hasReplyTarget NOTIFY replyChanged)
    // "回复 @" + the nickname answered.
    Q_PROPERTY(QString replyLine READ replyLine NOTIFY replyChanged)
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    // The "…" control: a loaded post of the user's own, or an administrator.
    Q_PROPERTY(bool showsActions READ showsActions NOTIFY changed)

public:
    explicit PostDetailState(QObject *parent = nullptr);
    ~PostDetailState() override;

    qint64 postId() const { return m_postId; }
    void setPostId(qint64 id);
    double postIdValue() const { return double(m_postId); }
    void setPostIdValue(double id) { setPostId(qint64(id)); }
    bool embedded() const { return m_embedded; }
    void setEmbedded(bool embedded);
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    bool loaded() const { return m_post.has_value(); }
    PostDetail post() const { return m_post.value_or(PostDetail{}); }
    QString timeLabel() const;
    int likes() const { return m_likes; }
    bool liked() const { return m_liked; }
    bool bookmarked() const { return m_bookmarked; }
    int commentCount() const { return m_commentCount; }
    QString commentHeading() const;
    CommentThreadModel *comments() { return &m_thread; }
    bool noComments() const { return m_thread.rowCount() == 0; }
    bool hasReplyTarget() const { return !m_replyTargetId.isEmpty(); }
    QString replyLine() const;
    QString replyTargetId() const { return m_replyTargetId; }
    QString input() const { return m_input; }
    void setInput(const QString &text);
    bool showsActions() const;
    bool isMyPost() const;

    // What the detail reports when it is left.
    Q_INVOKABLE QVariantMap buildResult(bool deleted = false) const;
    // The title bar's leading control, Escape and the system back: leave
    // with the result (the callbacks when embedded, else a pop).
    Q_INVOKABLE void leave(bool deleted = false);

    Q_INVOKABLE void toggleLike();
    Q_INVOKABLE void toggleBookmark();
    Q_INVOKABLE void forward();
    Q_INVOKABLE void showActions();
    Q_INVOKABLE void editPost();
    Q_INVOKABLE void deletePost();
    Q_INVOKABLE void openAuthor();
    // A commenter's profile, when the id is a whole number.
    Q_INVOKABLE void openUser(const QString &userId);
    Q_INVOKABLE void toggleCommentLike(const QString &commentId);
    Q_INVOKABLE void replyTo(const QString &commentId);
    Q_INVOKABLE void clearReplyTarget();
    Q_INVOKABLE void loadAllReplies(const QString &commentId);
    Q_INVOKABLE void send();
    // The comment count in the action bar: a light haptic only.
    Q_INVOKABLE void tapCommentCount();

    void start();
    void classBegin() override { }
    void componentComplete() override { start(); }

Q_SIGNALS:
    void postIdChanged();
    void embeddedChanged();
    void changed();
    void countsChanged();
    void threadChanged();
    void replyChanged();
    void inputChanged();
    // An embedded detail is left: the pane takes the result, then closes.
    void finished(const QVariantMap &result);
    // Embedded: the result as it is now, whenever the user changes a count
    // (or a failure undoes it), so that the feed's card beside the pane
    // follows at once.
    void reported(const QVariantMap &result);

private:
    QCoro::Task<> load();
    QCoro::Task<> runLike();
    QCoro::Task<> runBookmark();
    QCoro::Task<> runCommentLike(QString commentId);
    QCoro::Task<> runLoadReplies(QString commentId);
    QCoro::Task<> runSend();
    QCoro::Task<> runDelete();
    QCoro::Task<> runEdit();

    CommunityApi m_api;
    qint64 m_postId = 0;
    bool m_embedded = false;
    bool m_started = false;
    bool m_left = false;
    bool m_countsLoaded = false;
    bool m_loading = true;
    bool m_failed = false;
    std::optional<PostDetail> m_post;
    int m_likes = 0;
    bool m_liked = false;
    bool m_bookmarked = false;
    int m_commentCount = 0;
    CommentThreadModel m_thread;
    QString m_replyTargetId;
    QString m_replyTargetName;
    QString m_input;
};

} // namespace bm
