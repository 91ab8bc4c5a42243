/*
 * Qt Test cases for the settings dialog. Each case drives the real widgets, found by object name,
 * as a user would. A TScriptedPrompts made inside a case records the message boxes and folder
 * choosers the dialog opens and supplies their answers. Every case works in one temporary
 * directory whose folders initTestCase creates before any case runs.
 */
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

#include "cache/HashCacheFile.h"
#include "dialogs/ScriptedPrompts.h"
#include "dialogs/Settings.h"
#include "platform/AtomicFile.h"
#include "testsupport/GuiTest.h"

namespace quorvane {
using test::Engine;
using test::Find;

class TSettingsTest : public QObject {
    Q_OBJECT

private:
    // Shared by every case and removed together with the test object. The folders inside it are
    // made once, in initTestCase.
    QTemporaryDir FDir;

    // Gives "<temp>/name" exactly as written: a trailing slash appears only when the name itself
    // has one.
    QString Folder(const char* name) const {
        return FDir.path() + QStringLiteral("/") + QString::fromLatin1(name);
    }
    // Goes through the same path a user takes: it types the folder, sets the subfolder box, then
    // clicks Add.
    static void Add(TFrmSettings& dialog, const QString& typed, bool subfolders) {
        Find<QLineEdit>(dialog, "edtIncludeFolder")->setText(typed);
        Find<QCheckBox>(dialog, "cbSubFolders")->setChecked(subfolders);
        Find<QPushButton>(dialog, "btnAdd")->click();
    }
    // Reads the column 0 text of each row, in the grid's row order.
    static QStringList GridFolders(const TFrmSettings& dialog) {
        auto* grid = Find<QTableWidget>(dialog, "grdProtectedFolders");
        QStringList folders;
        for (int row = 0; row < grid->rowCount(); ++row)
            folders << grid->item(row, 0)->text();
        return folders;
    }

private slots:
    void initTestCase() {
        QVERIFY(FDir.isValid());
        // On a file system that tells case apart, "Data" and "data" are two separate folders, so
        // either spelling the add case types names a folder that exists.
        for (const char* name : {"Data", "data", "Photos"})
            QVERIFY(QDir().mkpath(Folder(name)));
    }

    void settingsGoInAndComeBack() {
        TFrmSettings dialog;
        TSettings settings;
        settings.UseSkin = false;
        settings.BlockDelete = true;
        settings.SeparateGroups = false;
        settings.CopyOnDblClick = true;
        settings.ProtectedFolders = {{"/usr/", true}, {Engine(Folder("Photos/")), false}};
        dialog.SetSettings(settings);
        // Expects exactly two radio buttons in the whole dialog. The second one is the copy
        // choice, and it is checked because CopyOnDblClick is true.
        const QList<QRadioButton*> doubleClick = dialog.findChildren<QRadioButton*>();
        QCOMPARE(doubleClick.size(), 2);
        QCOMPARE(doubleClick[1]->text(), QStringLiteral("Copy cell value to clipboard"));
        QVERIFY(doubleClick[1]->isChecked());
        auto* grid = Find<QTableWidget>(dialog, "grdProtectedFolders");
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Folder"));
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Sub"));
        // Row 1 is the Photos entry, whose Subfolders false shows as an unchecked "Sub" cell.
        QCOMPARE(grid->item(1, 1)->checkState(), Qt::Unchecked);
        // Folder cells cannot be edited, so the folder list changes only through Add and Remove.
        QVERIFY(!(grid->item(0, 0)->flags() & Qt::ItemIsEditable));

        TSettings back;
        // ApplyTo fills a fresh TSettings, so every value checked below must come from the
        // widgets.
        dialog.ApplyTo(back);
        QCOMPARE(back.UseSkin, false);
        QCOMPARE(back.BlockDelete, true);
        QCOMPARE(back.SeparateGroups, false);
        QCOMPARE(back.CopyOnDblClick, true);
        QCOMPARE(back.ProtectedFolders.size(), 2u);
        QCOMPARE(back.ProtectedFolders[1].Subfolders, false);

        // "Sub" toggled in the grid: the folder is protected alone.
        grid->item(0, 1)->setCheckState(Qt::Unchecked);
        // SetSettings does not keep this struct, so changing it now leaves the dialog as it was.
        // The change only matters for the next SetSettings.
        settings.CopyOnDblClick = false;
        dialog.ApplyTo(back);
        QCOMPARE(back.ProtectedFolders[0].Subfolders, false);
        QCOMPARE(back.CopyOnDblClick, true); // still the dialog's choice

        // A new showing is filled afresh: the edits of the last one are gone.
        dialog.SetSettings(settings);
        // After the refill, row 0 has "Sub" checked again and the radio buttons follow the changed
        // struct.
        dialog.ApplyTo(back);
        QCOMPARE(back.ProtectedFolders[0].Subfolders, true);
        QCOMPARE(back.CopyOnDblClick, false);
    }

    void addingFindsTheRowWithoutCaseAndAsksBeforeReplacing() {
        TScriptedPrompts prompts;
        TFrmSettings dialog;
        // Starts from an empty grid.
        dialog.FillProtectedFolders({});

        Add(dialog, Folder("Data"), true); // no trailing delimiter
        // The grid stores the folder with a trailing '/' added, while the edit keeps the text as
        // typed.
        QCOMPARE(GridFolders(dialog), QStringList{Folder("Data/")});
        QCOMPARE(Find<QLineEdit>(dialog, "edtIncludeFolder")->text(), Folder("Data"));

        // Answering No to the replace question leaves the row's Subfolders at true.
        prompts.Answers = {QMessageBox::No};
        Add(dialog, Folder("data/"), false);
        QCOMPARE(prompts.Messages.size(), 1);
        QCOMPARE(prompts.Messages[0].Text,
                 QStringLiteral("Directory already exists.\r\nReplace settings?"));
        QCOMPARE(prompts.Messages[0].Buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(dialog.ReadProtectedFolders()[0].Subfolders, true);

        prompts.Answers = {QMessageBox::Yes};
        // A different spelling of the same folder still finds the existing row, so no second row
        // appears, and Yes replaces its Subfolders with false.
        Add(dialog, Folder("DATA/../Data//"), false);
        QCOMPARE(GridFolders(dialog), QStringList{Folder("Data/")});
        QCOMPARE(dialog.ReadProtectedFolders()[0].Subfolders, false);

        Add(dialog, Folder("Missing"), true);
        QCOMPARE(prompts.Messages.last().Text, QStringLiteral("Folder does not exist"));
        QCOMPARE(prompts.Messages.last().Icon, QMessageBox::Critical);
        // An empty entry adds no row and shows no message. The count stays at three: two replace
        // questions and the missing-folder error.
        Add(dialog, QString(), true);
        QCOMPARE(prompts.Messages.size(), 3);
        QCOMPARE(GridFolders(dialog).size(), 1);
    }

    void removingASystemFolderNeedsAYes() {
        TScriptedPrompts prompts;
        TFrmSettings dialog;
        dialog.FillProtectedFolders({{"/usr/", true}, {Engine(Folder("Photos/")), true}});
        auto* grid = Find<QTableWidget>(dialog, "grdProtectedFolders");
        auto* remove = Find<QPushButton>(dialog, "ttnRemove");

        // Clearing the current cell leaves Remove with no row to act on.
        grid->setCurrentCell(-1, -1);
        remove->click(); // no row: nothing
        QCOMPARE(GridFolders(dialog).size(), 2);

        grid->setCurrentCell(1, 0);
        // Photos is removed without a question; only "/usr/" below asks first.
        remove->click();
        QCOMPARE(GridFolders(dialog), QStringList{QStringLiteral("/usr/")});
        QVERIFY(prompts.Messages.isEmpty());

        grid->setCurrentCell(0, 0);
        remove->click(); // the default answer is No
        QCOMPARE(prompts.Messages.size(), 1);
        const auto& question = prompts.Messages[0];
        QCOMPARE(question.Title, QStringLiteral("Quorvane"));
        QCOMPARE(question.Icon, QMessageBox::Question);
        QCOMPARE(question.DefaultButton, QMessageBox::No);
        QCOMPARE(question.Text,
                 QStringLiteral("You are removing a system directory from your protected "
                                "folders.\rDoing so, files in that folder can be deleted and that "
                                "could trash your system.\rAre you sure you want to remove it?"));
        QCOMPARE(GridFolders(dialog).size(), 1);

        // With Yes queued, the same click now removes the last row.
        prompts.Answers = {QMessageBox::Yes};
        remove->click();
        QVERIFY(GridFolders(dialog).isEmpty());
    }

    void chooseDirectoryStartsAtTheTypedFolder() {
        TScriptedPrompts prompts;
        TFrmSettings dialog;
        auto* edit = Find<QLineEdit>(dialog, "edtIncludeFolder");
        edit->setText(Folder("Photos"));
        prompts.Choices = {Folder("Data")};
        // The chooser opens at the typed folder, and the chosen path replaces the edit's text.
        Find<QToolButton>(dialog, "spbtnFolders")->click();
        QCOMPARE(prompts.DialogTitles, QStringList{QStringLiteral("Choose directory")});
        QCOMPARE(prompts.FolderStarts, QStringList{Folder("Photos")});
        QCOMPARE(edit->text(), Folder("Data"));

        edit->setText(Folder("Missing"));
        // With no choice queued the chooser is cancelled. A typed folder that does not exist gives
        // an empty starting folder, and the edit keeps its text.
        Find<QToolButton>(dialog, "spbtnFolders")->click(); // cancelled
        QCOMPARE(prompts.FolderStarts.last(), QString());
        QCOMPARE(edit->text(), Folder("Missing"));
    }

    void hashCacheCheckBoxGoesInAndComesBack() {
        TFrmSettings dialog;
        auto* useCache = Find<QCheckBox>(dialog, "cbxUseHashCache");
        // "&h" marks the check box's keyboard mnemonic.
        QVERIFY(useCache->text().contains(QStringLiteral("&h")));
        TSettings settings;
        QVERIFY(settings.UseHashCache); // on by default
        settings.UseHashCache = false;
        dialog.SetSettings(settings);
        QVERIFY(!useCache->isChecked());
        // The click turns the box on. Because back starts false, a true result can only come from
        // the dialog.
        useCache->click();
        TSettings back;
        back.UseHashCache = false;
        dialog.ApplyTo(back);
        QVERIFY(back.UseHashCache);
    }

    // The button empties a real cache file, after a yes; a failure is shown, not swallowed.
    void clearHashCacheAsksThenEmptiesTheFile() {
        // Writes a real cache file holding one entry before the dialog exists. storedCount decodes
        // the file from disk on every call, so each check sees what was actually written.
        const std::string folder = Engine(Folder("cache/"));
        THashCacheFile cache(folder);
        cache.Use([](THashCache& entries) {
            entries.Record({1, 2, 3, 4, 5}, cmCrc, TChecksum::FromCrc32(7));
        });
        cache.Save();
        const auto storedCount = [&] {
            return THashCache::Decode(ReadWholeFile(cache.FileName()))->Count();
        };
        QCOMPARE(storedCount(), 1u);

        TScriptedPrompts prompts;
        TFrmSettings dialog;
        // The clearer is passed in from outside; this one opens the same folder's cache afresh and
        // empties the file on disk.
        dialog.SetHashCacheClearer([&] { THashCacheFile(folder).Clear(); });
        dialog.SetSettings(TSettings());
        auto* clear = Find<QPushButton>(dialog, "btnClearHashCache");
        QVERIFY(clear->text().contains(QStringLiteral("&l")));
        auto* state = Find<QLabel>(dialog, "lblHashCacheState");

        prompts.Answers = {QMessageBox::No};
        clear->click();
        QCOMPARE(prompts.Messages.size(), 1);
        QCOMPARE(prompts.Messages[0].Icon, QMessageBox::Question);
        QCOMPARE(storedCount(), 1u);
        // After No, the file still holds its entry and the state label stays empty.
        QVERIFY(state->text().isEmpty());

        prompts.Answers = {QMessageBox::Yes};
        clear->click();
        QCOMPARE(storedCount(), 0u);
        QCOMPARE(state->text(), QStringLiteral("The hash cache is empty."));

        // A clearer that throws checks that the failure reaches the user as a message.
        dialog.SetHashCacheClearer(
            [] { throw std::runtime_error("Unable to write /x/hashes.bin"); });
        prompts.Answers = {QMessageBox::Yes};
        clear->click();
        // Index 3 follows the No question, the Yes question and this third question; the error box
        // carries the exception's text.
        QCOMPARE(prompts.Messages.size(), 4);
        QCOMPARE(prompts.Messages[3].Icon, QMessageBox::Critical);
        QVERIFY(prompts.Messages[3].Text.contains(QStringLiteral("/x/hashes.bin")));
    }
};

} // namespace quorvane

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(quorvane::TSettingsTest)
#include "dialog_settings_test.moc"
