// The study-buddy looks: the soft card, the gradient-ring avatar's palette
// and initial (rules and drawn), the section header, the outlined icon font
// and text drawn at half-pixel ladder sizes.

#include "design/icons.h"
#include "design/theme.h"
#include "kit_support.h"
#include "support/fake_server.h"
#include "widgets/partner_style.h"

#include <QFont>
#include <QFontMetricsF>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtMath>
#include <QtTest>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

using namespace bm;

namespace {

// Checks the look twice: first the plain rules for colours, palette choice, initials and fonts,
// then the QML items that draw by them. A small helper compiles a QML fragment, places it in a
// window and finds its parts by object name. The drawing tests set properties after the item
// exists, so the bindings have to follow the change, and compare the result with the same C++
// rules or with sizes worked out by hand. A fragment that fails to compile leaves no root, so
// tests check for one before going on.
class Scene
{
public:
    // The two imports are put in front of the body, so a fragment starts straight with its root
    // item. Errors are logged and not thrown; the caller notices through a null root().
    explicit Scene(const QByteArray &body, QSize size = {480, 320})
    {
        m_engine.addImportPath(QStringLiteral("qrc:/"));
        m_window.resize(size);
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport Brenmoor\n" + body,
                          QUrl(QStringLiteral("qrc:/Brenmoor/PartnerProbe.qml")));
        m_root.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!m_root)
            qWarning() << component.errorString();
        else
            m_root->setParentItem(m_window.contentItem());
        m_window.show();
    }

    QQuickItem *root() const { return m_root.get(); }
    template<typename T = QQuickItem>
    T *find(const QString &name) const
    {
        // Searches by objectName through the whole tree below the root, not including the root
        // itself. The result is null if the name or the type does not match.
        return m_root ? m_root->findChild<T *>(name) : nullptr;
    }

private:
    // Members are destroyed in reverse order, so the root item goes first, then the window, and
    // the engine that made the item goes last. Moving the engine below m_root would break that.
    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_root;
};

// Goes through the property system because the Text item has no public C++ class to ask.
QFont fontOf(QQuickItem *text)
{
    return text->property("font").value<QFont>();
}

} // namespace

class PartnerStyleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void softCard_data();
    void softCard();
    void paletteIndex_data();
    void paletteIndex();
    void paletteIsStableForText_data();
    void paletteIsStableForText();
    void palettesAndFaces();
    void initial_data();
    void initial();
    void avatarDrawsPaletteAndInitial_data();
    void avatarDrawsPaletteAndInitial();
    void avatarOnlineDot();
    void avatarFallsBackToInitial_data();
    void avatarFallsBackToInitial();
    void sectionHeaderHoldsTrailing();
    void outlinedIconFont_data();
    void outlinedIconFont();
    void halfPixelTextSizes_data();
    void halfPixelTextSizes();
};

void PartnerStyleTest::softCard_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QRgb>("fill");
    QTest::newRow("light") << false << QRgb(0xFFFFFFFF);
    // Colours are written as 0xAARRGGBB, so the leading FF means opaque.
    QTest::newRow("dark") << true << QRgb(0xFF1E1C1F);
}

void PartnerStyleTest::softCard()
{
    QFETCH(bool, dark);
    QFETCH(QRgb, fill);
    const BoxDecoration d = partner::softCard(dark);
    QCOMPARE(d.color.rgba(), fill);
    // The border is the same in both modes: a dark grey at alpha 0x4A, which is 74 of 255 or about
    // 29 %.
    QCOMPARE(d.borderColor.rgba(), QRgb(0x4A3C3C43));
    QCOMPARE(d.borderWidth, 0.5);
    QCOMPARE(d.radius, 20.0);
}

void PartnerStyleTest::paletteIndex_data()
{
    QTest::addColumn<qint32>("hash");
    QTest::addColumn<int>("index");
    QTest::newRow("0") << qint32(0) << 0;
    QTest::newRow("5") << qint32(5) << 1;
    QTest::newRow("-5") << qint32(-5) << 1;
    // The index is the magnitude modulo 4: |−6| is 6, and 6 mod 4 is 2. A plain C++ remainder of
    // −6 would be −2, outside the four palettes.
    QTest::newRow("-6") << qint32(-6) << 2;
    QTest::newRow("-1") << qint32(-1) << 1;
    QTest::newRow("max") << std::numeric_limits<qint32>::max() << 3;
    // |−2^31| = 2^31 does not fit in 32 bits; taken on 64 it is 0 mod 4.
    QTest::newRow("min") << std::numeric_limits<qint32>::min() << 0;
}

void PartnerStyleTest::paletteIndex()
{
    QFETCH(qint32, hash);
    QFETCH(int, index);
    QCOMPARE(partner::paletteIndex(hash), index);
}

void PartnerStyleTest::paletteIsStableForText_data()
{
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<qint32>("hash");
    QTest::addColumn<int>("index");
    // Fixed values: the same in every run and on every machine.
    QTest::newRow("empty") << QString() << qint32(0) << 0;
    QTest::newRow("a") << QStringLiteral("a") << qint32(97) << 1;
    // The hash multiplies by 31 and adds the next UTF-16 unit: 小 is 23567, so 23567 × 31 + 23679 =
    // 754256, which divides by 4 and gives palette 0. Longer names wrap round in 32 bits, which is
    // where the negative hashes come from.
    QTest::newRow("小屿") << QStringLiteral("小屿") << qint32(754256) << 0;
    QTest::newRow("学习搭子小屿") << QStringLiteral("学习搭子小屿") << qint32(1986841869) << 1;
    // Negative hashes: the magnitude decides, not the sign's remainder
    // (−3 or an unsigned reading would pick another pair).
    QTest::newRow("期末一起冲") << QStringLiteral("期末一起冲") << qint32(-582629969) << 1;
    QTest::newRow("图书馆常驻") << QStringLiteral("图书馆常驻") << qint32(-271561951) << 3;
}

void PartnerStyleTest::paletteIsStableForText()
{
    QFETCH(QString, nickname);
    QFETCH(qint32, hash);
    QFETCH(int, index);
    // The hash is compared as well as the index, because with four palettes a wrong hash would
    // still hit the right index about one time in four.
    QCOMPARE(partner::nicknameHash(nickname), hash);
    QCOMPARE(partner::paletteIndexFor(nickname), index);
    QCOMPARE(PartnerStyle().paletteIndex(nickname), index);
}

void PartnerStyleTest::palettesAndFaces()
{
    // Each row holds the two ring colours and then the colour of the initial, in palette order.
    // Changing the order would give existing nicknames other colours.
    const QList<std::array<QRgb, 3>> expected{{0xFFD9E5F6, 0xFFC7D7EF, 0xFF5B7295},
                                              {0xFFFBD9E2, 0xFFF6C3D2, 0xFFA85B74},
                                              {0xFFFBD9C9, 0xFFF6C5AE, 0xFFA85B48},
                                              {0xFFE4DEF5, 0xFFD3C9EE, 0xFF6E5FA8}};
    for (int i = 0; i < 4; ++i) {
        const partner::RingPalette p = partner::ringPalette(i);
        QCOMPARE(p.first, expected[i][0]);
        QCOMPARE(p.second, expected[i][1]);
        QCOMPARE(p.initial, expected[i][2]);
        const QList<BoxShadow> shadow = partner::ringShadows(i);
        QCOMPARE(shadow.size(), 1);
        // The shadow takes the ring's first colour with the alpha replaced by 0x59, about 35 %:
        // palette 0 turns 0xFFD9E5F6 into 0x59D9E5F6.
        QCOMPARE(shadow.first().color.rgba(), (expected[i][0] & 0x00FFFFFF) | 0x59000000);
        QCOMPARE(shadow.first().offsetY, 3.0);
        QCOMPARE(shadow.first().blur, 10.0);
    }
    // 55 % towards white: 0xD9 → 217 + 38 × 0.55 = 237.9 → 238 (0xEE).
    QCOMPARE(partner::faceColor(0xFFD9E5F6), qRgba(238, 243, 251, 255));
    // Black gives the bare share of white, 255 × 0.55 = 140.25, rounded to 140. White has nothing
    // left to gain and stays as it is.
    QCOMPARE(partner::faceColor(0xFF000000), qRgba(140, 140, 140, 255));
    QCOMPARE(partner::faceColor(0xFFFFFFFF), QRgb(0xFFFFFFFF));
}

void PartnerStyleTest::initial_data()
{
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << QString() << QStringLiteral("?");
    QTest::newRow("Chinese") << QStringLiteral("小屿") << QStringLiteral("小");
    // The letter is taken as typed and is not raised to a capital.
    QTest::newRow("Latin") << QStringLiteral("amy") << QStringLiteral("a");
    // The whale takes two UTF-16 units, so cutting after the first QChar would leave half a
    // character that cannot be drawn.
    QTest::newRow("emoji kept whole") << QStringLiteral("🐳鲸") << QStringLiteral("🐳");
}

void PartnerStyleTest::initial()
{
    QFETCH(QString, nickname);
    QFETCH(QString, shown);
    QCOMPARE(partner::initial(nickname), shown);
}

void PartnerStyleTest::avatarDrawsPaletteAndInitial_data()
{
    QTest::addColumn<QString>("nickname");
    QTest::newRow("empty") << QString();
    QTest::newRow("a") << QStringLiteral("a");
    QTest::newRow("小屿") << QStringLiteral("小屿");
    QTest::newRow("negative hash") << QStringLiteral("图书馆常驻");
}

void PartnerStyleTest::avatarDrawsPaletteAndInitial()
{
    QFETCH(QString, nickname);
    Scene scene("GradientRingAvatar { size: 50 }");
    QVERIFY(scene.root());
    // Set after creation, so palette, colour and letter must all update through their bindings.
    scene.root()->setProperty("nickname", nickname);
    const int index = partner::paletteIndexFor(nickname);
    QCOMPARE(scene.root()->property("paletteIndex").toInt(), index);
    QCOMPARE(scene.root()->width(), 50.0);
    QCOMPARE(scene.root()->height(), 50.0);
    auto *initial = scene.find(QStringLiteral("initial"));
    QVERIFY(initial);
    QVERIFY(initial->isVisible());
    QCOMPARE(initial->property("text").toString(), partner::initial(nickname));
    QCOMPARE(initial->property("color").value<QColor>().rgba(), partner::ringPalette(index).initial);
    QCOMPARE(fontOf(initial).pixelSize(), 21); // 0.42 × 50
    QCOMPARE(fontOf(initial).weight(), QFont::Bold);
    auto *face = scene.find(QStringLiteral("face"));
    QVERIFY(face);
    QCOMPARE(face->x(), 4.0); // 2.5 of ring, 1.5 of white
    // 4 pixels of ring and white on each side leave 50 − 8 = 42 for the face.
    QCOMPARE(face->width(), 42.0);
}

void PartnerStyleTest::avatarOnlineDot()
{
    Scene scene("GradientRingAvatar { size: 60; nickname: \"小屿\" }");
    QVERIFY(scene.root());
    auto *dot = scene.find(QStringLiteral("onlineDot"));
    QVERIFY(dot);
    // Nobody is shown as online until the property says so.
    QVERIFY(!dot->isVisible());
    scene.root()->setProperty("online", true);
    QVERIFY(dot->isVisible());
    QCOMPARE(dot->width(), 13.0);
    // On a 60 pixel avatar the 13 pixel dot touches the right edge, so x is 47. It ends one pixel
    // above the bottom edge, so y is 46.
    QCOMPARE(dot->x() + dot->width(), 60.0);
    QCOMPARE(dot->y() + dot->height(), 59.0);
    QCOMPARE(dot->property("color").value<QColor>().rgba(), QRgb(0xFF30D158));
}

void PartnerStyleTest::avatarFallsBackToInitial_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("loads");
    QTest::newRow("fails to load") << QStringLiteral("/broken.png") << false;
    QTest::newRow("empty address counts as present") << QString() << false;
    QTest::newRow("loads") << QStringLiteral("/face.png") << true;
}

void PartnerStyleTest::avatarFallsBackToInitial()
{
    QFETCH(QString, path);
    QFETCH(bool, loads);
    bm::test::FakeServer server;
    QVERIFY(server.listen());
    server.replyStatus("GET", QStringLiteral("/broken.png"), 404);
    server.on("GET", QStringLiteral("/face.png"), [](const bm::test::FakeRequest &, bm::test::FakeResponder r) {
        r.send(200, bm::test::pngBytes(30, 30), "image/png");
    });
    Scene scene("GradientRingAvatar { size: 48; nickname: \"小屿\" }");
    QVERIFY(scene.root());
    auto *initial = scene.find(QStringLiteral("initial"));
    auto *picture = scene.find(QStringLiteral("picture"));
    QVERIFY(initial && picture);
    QVERIFY(initial->isVisible());
    // The 404 makes Qt Quick log a warning whose wording does not matter here, hence a pattern
    // that matches any text. It is expected in that row alone, since an announced message that
    // does not come fails the test.
    if (!loads && !path.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".")));
    scene.root()->setProperty("avatarUrl", path.isEmpty() ? QStringLiteral("") : server.url(path));
    // Tells whether an address was given, not whether a picture arrived, so it holds in the
    // failing rows too. The letter therefore cannot depend on it alone.
    QVERIFY(scene.root()->property("hasPicture").toBool());
    if (loads) {
        // The letter stays up while the picture loads and gives way once it is there, so the wait
        // is for the letter to vanish.
        QTRY_VERIFY(!initial->isVisible());
        QVERIFY(picture->isVisible());
    } else {
        QTRY_VERIFY(initial->isVisible());
        QCOMPARE(initial->property("text").toString(), QStringLiteral("小"));
        QVERIFY(!picture->isVisible());
    }
}

void PartnerStyleTest::sectionHeaderHoldsTrailing()
{
    // The rectangle is declared as a plain child, and the header has to place it at its trailing
    // end.
    Scene scene("PartnerSectionHeader { width: 400\n"
                "  Rectangle { objectName: \"more\"; width: 40; height: 20 } }");
    QVERIFY(scene.root());
    auto *title = scene.find(QStringLiteral("sectionTitle"));
    auto *more = scene.find(QStringLiteral("more"));
    QVERIFY(title && more);
    QCOMPARE(title->property("text").toString(), QStringLiteral("推荐搭子"));
    // Padding 2 left, 24 top, 2 right, 12 bottom; the trailing item ends at
    // the right padding.
    const QPointF moreRight = more->mapToItem(scene.root(), QPointF(more->width(), 0));
    // Mapped into the header's coordinates, the right edge is the width of 400 less the padding of
    // 2.
    QCOMPARE(moreRight.x(), 398.0);
    // After the left padding come 30 pixels of leading space and a gap of 10, so the title starts
    // at 42.
    QCOMPARE(title->mapToItem(scene.root(), QPointF()).x(), 2.0 + 30 + 10);
    // The row is as tall as the larger of 30 and the title. With a title no taller than 30 that
    // makes 24 + 30 + 12 = 66.
    QCOMPARE(scene.root()->implicitHeight(), 24.0 + std::max(30.0, title->implicitHeight()) + 12);
}

void PartnerStyleTest::outlinedIconFont_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("outlined");
    QTest::newRow("home") << QStringLiteral("home") << false;
    QTest::newRow("home_outlined") << QStringLiteral("home_outlined") << true;
    QTest::newRow("bar_chart_outlined") << QStringLiteral("bar_chart_outlined") << true;
    // The filled font carries this one under its full name.
    QTest::newRow("insert_chart_outlined") << QStringLiteral("insert_chart_outlined") << false;
    // A name neither font knows falls back to the filled family, even with the suffix.
    QTest::newRow("unknown") << QStringLiteral("no_such_glyph_outlined") << false;
}

void PartnerStyleTest::outlinedIconFont()
{
    QFETCH(QString, name);
    QFETCH(bool, outlined);
    // If both families were the same, the comparisons below would pass whichever font was chosen.
    QVERIFY(Icons::outlinedFamily() != Icons::family());
    QCOMPARE(Icons::familyFor(name, QStringLiteral("material")), outlined ? Icons::outlinedFamily() : Icons::family());
    // chopped(9) removes "_outlined", which is nine characters long. An outlined name must use the
    // same code point as its base name, and the font alone makes the difference.
    if (outlined)
        QCOMPARE(Icons::glyphFor(name, QStringLiteral("material")),
                 Icons::glyphFor(name.chopped(9), QStringLiteral("material")));

    Scene scene("DsIcon { size: 17; iconSet: \"material\" }");
    QVERIFY(scene.root());
    scene.root()->setProperty("name", name);
    // The drawn icon has to choose the same family as the lookup, otherwise its code point would
    // be rendered in the wrong font.
    QCOMPARE(fontOf(scene.root()).family(), Icons::familyFor(name, QStringLiteral("material")));
}

void PartnerStyleTest::halfPixelTextSizes_data()
{
    QTest::addColumn<double>("requested");
    QTest::addColumn<double>("drawn");
    QTest::newRow("11.5") << 11.5 << 11.5;
    QTest::newRow("12.5") << 12.5 << 12.5;
    QTest::newRow("14.5") << 14.5 << 14.5;
    // Sizes off the ladder move to one of its steps, down or up: 14 becomes 13 and 18 becomes 20.
    // The half sizes above are steps themselves and stay unchanged.
    QTest::newRow("14 → 13") << 14.0 << 13.0;
    QTest::newRow("18 → 20") << 18.0 << 20.0;
}

void PartnerStyleTest::halfPixelTextSizes()
{
    QFETCH(double, requested);
    QFETCH(double, drawn);
    Scene scene("DsText { text: \"学习\" }");
    QVERIFY(scene.root());
    scene.root()->setProperty("size", requested);
    QCOMPARE(scene.root()->property("pixelSize").toDouble(), drawn);
    const QFont font = fontOf(scene.root());
    // QFont stores pixel sizes as whole numbers, so a size like 12.5 has to be set in points. The
    // pixel size then reads −1, which shows that nothing rounded it on the way.
    QCOMPARE(font.pixelSize(), -1);
    QCOMPARE(font.pointSizeF(), ThemeTokens::pointsForPixels(drawn));
    // The laid-out line follows the fractional size: 12.5 lays out between
    // 12 and 13.
    QFont at = font;
    // Copies the drawn font and changes its size, so family and weight stay the same and the line
    // heights can be compared. For 11.5 the bounds are 11 and 12; for a whole 13 both are 13.
    at.setPixelSize(qFloor(drawn));
    const double lower = QFontMetricsF(at).height();
    at.setPixelSize(qCeil(drawn) == qFloor(drawn) ? qFloor(drawn) : qCeil(drawn));
    const double upper = QFontMetricsF(at).height();
    const double height = QFontMetricsF(font).height();
    // The small slack of 0.01 absorbs rounding in the conversion to points and back, which matters
    // most where both bounds are equal.
    QVERIFY2(height >= lower - 0.01 && height <= upper + 0.01,
             qPrintable(QStringLiteral("%1 not within %2..%3").arg(height).arg(lower).arg(upper)));
}

QTEST_MAIN(PartnerStyleTest)
#include "tst_partner_style.moc"
