// Every tooltip of the app is its own (WindowButtonTip through LazyTip): no
// QML file of the module attaches Qt Quick Controls' plain ToolTip or makes
// one of its own.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

class TestQmlTooltips : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noPlainTooltips()
    {
        static const QRegularExpression plain(QStringLiteral(R"(\bToolTip\s*(\.|\{))"));
        QStringList found;
        int files = 0;
        QDirIterator it(QStringLiteral(":/Brenmoor"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            ++files;
            if (path.endsWith(QLatin1String("/WindowButtonTip.qml")))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const QString line = lines.at(i).trimmed();
                if (!line.startsWith(QLatin1String("//")) && plain.match(line).hasMatch())
                    found << QStringLiteral("%1:%2: %3").arg(path).arg(i + 1).arg(line);
            }
        }
        QVERIFY2(files > 100, qPrintable(QString::number(files)));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestQmlTooltips)
#include "tst_qml_tooltips.moc"
