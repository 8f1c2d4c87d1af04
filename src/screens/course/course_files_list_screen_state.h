#pragma once

#include "models/course_file_model.h"
#include "utils/ordered_id_set.h"
#include "utils/select_mode.h"

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace bm {

class CourseFileApi;

// How a course file is drawn: its type icon and its parse-status chip.
struct CourseFileLook {
    // The icon of a file type; any unknown type draws as "OTHER".
    static QString iconFor(const QString &fileType);
    // The chip's label: the known statuses in Chinese, any other as it is.
    static QString statusLabel(const QString &parseStatus);
    // The chip's colour; invalid for an unknown status (the page draws it in
    // the secondary text colour).
    static QColor statusColor(const QString &parseStatus);
};

// The uploaded files as cards, in the server's order, with the selection.
class CourseFileListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        FileIdRole = Qt::UserRole + 1,
        FileNameRole,
        FileTypeRole,
        SizeTextRole,
        IconRole,
        StatusLabelRole,
        StatusColorRole,
        StatusKnownRole,
        ParsedRole,
        SelectedRole,
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setFiles(QList<CourseFileModel> files);
    void setSelection(const OrderedIdSet &selection);
    const QList<CourseFileModel> &files() const { return m_files; }
    QList<qint64> ids() const;
    int count() const { return int(m_files.size()); }

private:
    QList<CourseFileModel> m_files;
    OrderedIdSet m_selection;
};

// The state of the course files list ("/courses/files"): the user's
// uploaded files with their type and parse status, select mode with one
// batch-delete request for the whole selection, and the way to a new
// upload or to a parsed file's recognised text.
class CourseFilesListScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY filesChanged)
    Q_PROPERTY(bool selectMode READ selectMode NOTIFY selectionChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY deletingChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY selectionChanged)
    Q_PROPERTY(QString selectionTitle READ selectionTitle NOTIFY selectionChanged)
    Q_PROPERTY(QString batchCountText READ batchCountText NOTIFY selectionChanged)
    Q_PROPERTY(bool canBatchDelete READ canBatchDelete NOTIFY selectionChanged)
    Q_PROPERTY(bm::CourseFileListModel *files READ files CONSTANT)

public:
    explicit CourseFilesListScreenState(QObject *parent = nullptr);
    ~CourseFilesListScreenState() override;

    bool loading() const { return m_loading; }
    bool empty() const { return m_cards.count() == 0; }
    bool selectMode() const { return m_select.active(); }
    bool deleting() const { return m_select.deleting(); }
    int selectedCount() const { return m_select.count(); }
    bool allSelected() const { return m_cards.count() > 0 && m_select.allOf(m_cards.count()); }
    QString selectionTitle() const;
    QString batchCountText() const;
    bool canBatchDelete() const { return m_select.canDelete(); }
    CourseFileListModel *files() { return &m_cards; }
    const OrderedIdSet &selection() const { return m_select.selection(); }

    // Queues the first load (the page calls it once it is built).
    Q_INVOKABLE void start();
    // Pull-to-refresh.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void enterSelectMode();
    Q_INVOKABLE void exitSelectMode();
    Q_INVOKABLE void toggleSelect(qint64 fileId);
    Q_INVOKABLE void toggleSelectAll();
    // Asks, then deletes the whole selection in one request.
    Q_INVOKABLE void batchDelete();

    // Navigation.
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void openUpload();
    // A parsed file's recognised text ("/courses/upload/ocr").
    Q_INVOKABLE void openRecognition(qint64 fileId);

    // The running steps, for tests.
    QCoro::Task<void> loadFiles();
    QCoro::Task<void> runBatchDelete();

Q_SIGNALS:
    void loadingChanged();
    void filesChanged();
    void selectionChanged();
    void deletingChanged();
    // Every toast this page shows.
    void toastShown(const QString &message, bool isError);

private:
    CourseFileApi *api() const;
    void toast(const QString &message, bool isError = false);

    CourseFileListModel m_cards;
    SelectMode m_select;
    bool m_loading = true;
    bool m_started = false;
};

} // namespace bm
