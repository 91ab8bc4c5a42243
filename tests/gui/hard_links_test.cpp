// Hard links in the real main window over real files: the link mark on the rows that are names
// of one file within a group, its hint, the summary that counts such a file once, and the same
// after the results went through a files list.
#include <memory>

#include <QImage>
#include <QTest>

#include <unistd.h>

#include "app/MainForm.h"
#include "results/ResultLinesModel.h"
#include "results/ResultsDelegate.h"
#include "results/ResultsView.h"
#include "testsupport/GuiTest.h"

using namespace quorvane;
using namespace Qt::StringLiterals;
using namespace quorvane::test;

class HardLinksTest : public QObject, private TMainWindowFolders {
    Q_OBJECT

private:
    // same.txt: a name in a/, a hard link of it in b/, a copy in c/. pair.bin: two copies, the
    // one in a/ also named other.bin, which has no partner of its name.
    bool WriteTree() {
        WriteFile(Tree(u"a/same.txt"_s), "same");
        WriteFile(Tree(u"c/same.txt"_s), "same");
        WriteFile(Tree(u"a/pair.bin"_s), "pair!");
        WriteFile(Tree(u"b/pair.bin"_s), "pair!");
        return ::link(Engine(Tree(u"a/same.txt"_s)).c_str(),
                      Engine(Tree(u"b/same.txt"_s)).c_str()) == 0 &&
               ::link(Engine(Tree(u"a/pair.bin"_s)).c_str(),
                      Engine(Tree(u"b/other.bin"_s)).c_str()) == 0;
    }

    // Each file row as "<path below the tree>" followed by " L" when it shows the link mark, in
    // the grid's order (rows that tie keep the order of the walk: sorted here).
    QStringList MarkedRows(TMainForm& form) const {
        const TResultLinesModel& lines = GridLines(form);
        QStringList rows;
        for (int line = 0; line < lines.rowCount(); ++line) {
            const QModelIndex name = lines.index(line, rcName);
            if (lines.Item(name).Kind != TResultItem::ikFile)
                continue;
            const QString file =
                (lines.index(line, rcPath).data().toString() + name.data().toString())
                    .mid(Tree().size());
            rows << file + (name.data(HardLinkRole).toBool() ? u" L"_s : QString());
        }
        rows.sort();
        return rows;
    }

    // Pixels in the text colour just after the folder in a row's Path cell, where the mark goes.
    static int DarkPixelsAfterTheFolder(TResultsView& grid, const QImage& image, int line) {
        const QModelIndex path = grid.model()->index(line, rcPath);
        const QRect cell = grid.visualRect(path);
        const int textEnd = cell.left() + TResultsDelegate::kTextPadding +
                            grid.fontMetrics().horizontalAdvance(path.data().toString());
        int dark = 0;
        for (int x = textEnd + 2; x < textEnd + 2 + TResultsDelegate::kGlyphSize; ++x)
            for (int y = cell.top(); y < cell.bottom(); ++y)
                dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    }

    void CheckTheMarks(TMainForm& form) {
        QCOMPARE(MarkedRows(form), (QStringList{u"a/pair.bin"_s, u"a/same.txt L"_s, u"b/pair.bin"_s,
                                                u"b/same.txt L"_s, u"c/same.txt"_s}));
        QCOMPARE(form.StatusText(spSecond),
                 u"5 files (18 bytes) in 2 groups (hard links counted once)"_s);
    }

private slots:
    void init() { QVERIFY(OpenFolders()); }
    void cleanup() { CloseFolders(); }

    void MarksTheNamesOfOneFileInAGroupAndCountsItOnce() {
        if (!WriteTree())
            QSKIP("hard links cannot be made here");
        WriteShownConfig();
        auto form = NewMainForm(Engine(Tree()), cmCrc);
        form->resize(900, 400);
        form->show();
        Search(*form);
        CheckTheMarks(*form);

        // The mark is drawn after the folder of the marked rows only, and says what it means.
        const TResultLinesModel& lines = GridLines(*form);
        const QImage image = form->Grid().viewport()->grab().toImage();
        int marked = 0;
        for (int line = 0; line < lines.rowCount(); ++line) {
            const QModelIndex path = lines.index(line, rcPath);
            if (lines.Item(path).Kind != TResultItem::ikFile)
                continue;
            const bool mark = path.data(HardLinkRole).toBool();
            marked += mark ? 1 : 0;
            QCOMPARE(DarkPixelsAfterTheFolder(form->Grid(), image, line) > 0, mark);
            QCOMPARE(path.data(Qt::ToolTipRole).toString(),
                     mark ? u"Hard link of another file in this group"_s : QString());
        }
        QCOMPARE(marked, 2);
    }

    // The files list keeps no identity: the window finds the links again when it loads one.
    void MarksTheLinksAgainAfterLoadingAFilesList() {
        if (!WriteTree())
            QSKIP("hard links cannot be made here");
        WriteShownConfig();
        auto form = NewMainForm(Engine(Tree()), cmCrc);
        Search(*form);
        const QString list = Tree(u"result.qfl"_s);
        FPrompts->Choices = {list};
        form->Actions().SaveFilesList->trigger();
        form.reset();

        auto loaded = NewMainForm(Engine(Tree()), cmCrc);
        FPrompts->Choices = {list};
        loaded->Actions().LoadFilesList->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(Idle(*loaded), kTimeoutMs);
        CheckTheMarks(*loaded);
    }
};

QTEST_MAIN(HardLinksTest)
#include "hard_links_test.moc"
