#pragma once

#include <QString>
#include <QStringList>

namespace bm {

// The study subjects of an exam option, in order of first appearance: each
// element trimmed, empty ones skipped, repeats dropped, and "408" or
// "计算机学科专业基础" expanded into its four specialised subjects. Only
// subjects taken from an exam option are expanded.
class StudySubjects
{
public:
    static QStringList of(const QStringList &optionSubjects);
};

// The subjects typed into the goal form: split at ",", "，", "、", ";",
// "；" and line feeds, each piece trimmed, empty pieces and repeats dropped.
class SubjectList
{
public:
    static QStringList split(const QString &text);
};

} // namespace bm
