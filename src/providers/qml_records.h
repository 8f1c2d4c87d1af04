#pragma once

// Records as QML sees them: each becomes a map of its fields under their
// JSON names; an absent optional field is left out.

#include <QVariant>

namespace bm {

struct CourseBrief;
struct CourseModel;
struct ExamModel;
struct MasteryPoint;
struct MasterySummary;
struct QuotaModel;
struct ScheduleModel;
struct ExamBrief;
struct StatisticsModel;
struct TaskModel;
struct UserModel;

QVariant toQml(const UserModel &user);
QVariant toQml(const CourseBrief &course);
QVariant toQml(const TaskModel &task);
QVariant toQml(const StatisticsModel &statistics);
QVariant toQml(const ExamModel &exam);
QVariant toQml(const MasteryPoint &point);
QVariant toQml(const MasterySummary &summary);
QVariant toQml(const QuotaModel &quota);
QVariant toQml(const ScheduleModel &schedule);
QVariant toQml(const ExamBrief &exam);
QVariant toQml(const CourseModel &course);

} // namespace bm
