// Qt's own strings speak Japanese like the rest of the program: the
// application object loads Qt's catalogue, and the program started as the
// package check starts it reports Japanese standard buttons.

#include "ui/talvoapplication.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kSave = QStringLiteral("保存");
const QString kDiscard = QStringLiteral("変更を破棄");
const QString kCancel = QStringLiteral("キャンセル");
const QString kLookIn = QStringLiteral("アドレス:");  // "Look in:"
}  // namespace

class QtTranslationTest : public QObject {
    Q_OBJECT
private slots:
    void standardButtonsAndFileDialog()
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("TalvoEditZ"), QStringLiteral("?"),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Save)->text(), kSave);
        QCOMPARE(box.button(QMessageBox::Discard)->text(), kDiscard);
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), kCancel);

        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
        QVERIFY(lookIn);
        QCOMPARE(lookIn->text(), kLookIn);
    }

    // The program itself, copied into a folder of its own so its settings
    // land there, with a runtime folder of its own so no other test's
    // instance stops it.
    void programReportsJapaneseButtons()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("TalvoEditZ"));
        QVERIFY(QFile::copy(QStringLiteral(TALVO_PROGRAM), program));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("run")));
        QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TALVO_STARTUP_CHECK"), QStringLiteral("1"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
        p.setProcessEnvironment(env);
        p.start(program, {});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        QCOMPARE(out, QStringLiteral("TalvoEdit shown: %1 / %2 / %3 | %4").arg(kSave, kDiscard, kCancel, kLookIn));
    }
};

int main(int argc, char **argv)
{
    TalvoApplication app(argc, argv);
    QtTranslationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qttranslation_test.moc"
