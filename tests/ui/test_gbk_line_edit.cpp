/*
 * Tests that GbkLineEdit caps its text at a byte count measured in GBK, and that key filters limit
 * what gets in by typing, pasting or an input method.
 */
#include "ui/common/GbkLineEdit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QtTest>

using namespace veltora::ui;

namespace {

// Sends the text as one input-method commit instead of key presses, so Chinese characters can be
// entered.
void typeText(QWidget* w, const QString& text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

} // namespace

class GbkLineEditTest : public QObject {
    Q_OBJECT
private slots:
    void limitsLengthInGbkBytes()
    {
        GbkLineEdit edit(6, KeyFilter::any());
        // With a 6-byte limit, each Chinese character takes 2 GBK bytes: "粮库" uses 4, "ab" fills
        // it to 6, and "c" or "区" would overflow.
        typeText(&edit, "粮库");
        QCOMPARE(edit.text(), QString("粮库"));
        QTest::keyClicks(&edit, "ab");
        QCOMPARE(edit.text(), QString("粮库ab"));
        // Full: neither a further letter nor a Chinese character gets in.
        QTest::keyClicks(&edit, "c");
        typeText(&edit, "区");
        QCOMPARE(edit.text(), QString("粮库ab"));
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        // The two backspaces remove "ab", leaving 4 bytes, so "区" fits exactly at 6.
        typeText(&edit, "区");
        QCOMPARE(edit.text(), QString("粮库区"));
    }

    void keyFilters_data()
    {
        QTest::addColumn<int>("decimals"); // -1: digits only
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("digits") << -1 << "12a3.4" << "1234";
        QTest::newRow("one decimal") << 1 << "12.34" << "12.3";
        QTest::newRow("one point only") << 1 << "1.2.3" << "1.2";
        QTest::newRow("two decimals") << 2 << "0.125" << "0.12";
        QTest::newRow("no letters, no sign") << 1 << "-x5" << "5";
    }
    void keyFilters()
    {
        QFETCH(int, decimals);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QLineEdit edit;
        // The filter is also applied to a plain QLineEdit, without GbkLineEdit.
        setKeyFilter(&edit, decimals < 0 ? KeyFilter::digits() : KeyFilter::decimal(decimals));
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.text(), kept);
        // Backspace always works.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), kept.chopped(1));
    }

    // Letters and digits only, the letters entered in upper case however they
    // come in: typed, pasted, committed by an input method.
    void organisationCodeIsEnteredInUpperCase()
    {
        GbkLineEdit edit(9, KeyFilter::organisationCode());
        // The '-' is dropped and 'x' is upper-cased, giving exactly the 9-character limit.
        QTest::keyClicks(&edit, "4101-0075x");
        QCOMPARE(edit.text(), QString("41010075X"));
        QTest::keyClick(&edit, Qt::Key_Backspace);
        edit.insert("x");
        QCOMPARE(edit.text(), QString("41010075X"));
        edit.clear();
        // The whole commit is refused because of "中", not filtered down to "AB".
        typeText(&edit, "ab中");
        QCOMPARE(edit.text(), QString());
        typeText(&edit, "ab");
        QCOMPARE(edit.text(), QString("AB"));
    }

    void pasteOverTheLimitIsRefused()
    {
        GbkLineEdit edit(4, KeyFilter::digits());
        // Five digits exceed the 4-byte limit, so the insert is refused rather than truncated.
        edit.insert("12345");
        QCOMPARE(edit.text(), QString());
        edit.insert("1234");
        QCOMPARE(edit.text(), QString("1234"));
    }
};

QTEST_MAIN(GbkLineEditTest)
#include "test_gbk_line_edit.moc"
