#pragma once

#include "api/community_api.h"
#include "models/post_compose_result.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// One member who can be mentioned, as the mention sheet draws it.
struct MentionCandidate {
    Q_GADGET
    QML_VALUE_TYPE(mentionCandidate)
    Q_PROPERTY(double userId READ userIdValue)
    Q_PROPERTY(QString nickname MEMBER nickname)
public:
    qint64 userId = 0;
    QString nickname;

    double userIdValue() const { return double(userId); }
};

// The mention sheet's working selection: the followed members and the ids
// ticked, in the order they were ticked. It outlives the sheet, so a sheet
// dismissed by a tap outside still hands its ticks over.
class MentionSelection : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the compose page")
    Q_PROPERTY(QVariantList candidates READ candidatesValue CONSTANT)
    Q_PROPERTY(QVariantList selectedIds READ selectedValue NOTIFY selectionChanged)
    // Grows with every tick, so a binding on isSelected follows the ticks.
    Q_PROPERTY(int revision READ revision NOTIFY selectionChanged)
public:
    MentionSelection(QList<MentionCandidate> candidates, QList<qint64> selected, QObject *parent = nullptr);

    const QList<MentionCandidate> &candidates() const { return m_candidates; }
    const QList<qint64> &selected() const { return m_selected; }
    QVariantList candidatesValue() const;
    QVariantList selectedValue() const;

    int revision() const { return m_revision; }
    Q_INVOKABLE bool isSelected(double userId) const;
    // Ticks an unticked member (at the end of the order) or unticks a ticked one.
    Q_INVOKABLE void toggle(double userId);

Q_SIGNALS:
    void selectionChanged();

private:
    QList<MentionCandidate> m_candidates;
    QList<qint64> m_selected;
    int m_revision = 0;
};

// The candidates of the mention sheet from the following list: rows without
// a user id or nickname are skipped; a repeated id keeps its first place and
// takes the later nickname.
QList<MentionCandidate> mentionCandidates(const QList<FollowRow> &rows);
// `text` with "@nickname" appended for each id, in order, whose nickname is
// known and whose mention is not yet in the text.
QString appendMentions(QString text, const QList<qint64> &ids, const QList<MentionCandidate> &known);

// "/community/compose": a new post (text, up to three images, one video
// with its cover, mentions of followed members) or an edit of the post the
// route hands over. Media go up as soon as they are picked; the post carries
// their server paths. Publishing pops the route with a result map.
class PostComposeState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant post READ post WRITE setPost NOTIFY postChanged)
    Q_PROPERTY(bool isEdit READ isEdit NOTIFY postChanged)
    Q_PROPERTY(QString title READ title NOTIFY postChanged)
    Q_PROPERTY(QString selectedTag READ selectedTag NOTIFY postChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QStringList images READ images NOTIFY mediaChanged)
    Q_PROPERTY(QString videoUrl READ videoUrl NOTIFY mediaChanged)
    Q_PROPERTY(QString coverUrl READ coverUrl NOTIFY mediaChanged)
    Q_PROPERTY(bool hasVideo READ hasVideo NOTIFY mediaChanged)
    Q_PROPERTY(bool showsAddTile READ showsAddTile NOTIFY mediaChanged)
    Q_PROPERTY(QString mentionLabel READ mentionLabel NOTIFY mentionsChanged)
    Q_PROPERTY(bool uploadingImage READ uploadingImage NOTIFY busyChanged)
    Q_PROPERTY(bool uploadingVideo READ uploadingVideo NOTIFY busyChanged)
    Q_PROPERTY(bool publishing READ publishing NOTIFY busyChanged)
    // "发布" takes taps: not while publishing or while an upload runs.
    Q_PROPERTY(bool canPublish READ canPublish NOTIFY busyChanged)

public:
    static constexpr int kMaxImages = 3;

    explicit PostComposeState(QObject *parent = nullptr);

    QVariant post() const { return m_post; }
    void setPost(const QVariant &post);
    bool isEdit() const { return m_input.isEdit; }
    QString title() const;
    QString selectedTag() const { return m_input.tag; }
    QString text() const { return m_text; }
    void setText(const QString &text);
    QStringList images() const { return m_images; }
    QString videoUrl() const { return m_video.value_or(QString()); }
    QString coverUrl() const { return m_cover.value_or(QString()); }
    bool hasVideo() const { return m_video.has_value(); }
    bool showsAddTile() const { return m_images.size() < kMaxImages; }
    const QList<qint64> &mentionedIds() const { return m_mentioned; }
    QString mentionLabel() const;
    bool uploadingImage() const { return m_uploadingImage; }
    bool uploadingVideo() const { return m_uploadingVideo; }
    bool publishing() const { return m_publishing; }
    bool canPublish() const { return !m_publishing && !m_uploadingImage && !m_uploadingVideo; }

    Q_INVOKABLE void publish();
    Q_INVOKABLE void pickImage();
    Q_INVOKABLE void pickVideo();
    Q_INVOKABLE void removeImage(int index);
    Q_INVOKABLE void removeVideo();
    Q_INVOKABLE void pickMentions();
    Q_INVOKABLE void goBack();

Q_SIGNALS:
    void postChanged();
    void textChanged();
    void mediaChanged();
    void mentionsChanged();
    void busyChanged();

private:
    QCoro::Task<> runPublish(QString content);
    QCoro::Task<> runPickImage();
    QCoro::Task<> runPickVideo();
    QCoro::Task<> runPickMentions();
    // Heavy haptic and an error toast.
    void fail(const QString &message);
    void setBusy(bool &flag, bool on);

    CommunityApi m_api;
    QVariant m_post;
    PostComposeInput m_input;
    QString m_text;
    QStringList m_images;
    std::optional<QString> m_video;
    std::optional<QString> m_cover;
    QList<qint64> m_mentioned;
    QList<MentionCandidate> m_known; // nicknames of the last sheet's members
    bool m_uploadingImage = false;
    bool m_uploadingVideo = false;
    bool m_publishing = false;
    bool m_pickingMentions = false;
};

} // namespace bm
