/*
 * Builds the Settings dialog in code and moves values between it and a TSettings: SetSettings
 * copies the values into the controls, and ApplyTo copies them back. The protected folders live in
 * FEditor, not in the grid. Add, Remove and the Sub check boxes change FEditor, and ShowRows then
 * rebuilds the whole grid from FEditor.Rows(), with FShowingRows muting the grid's change signal
 * while it does. Clearing the hash cache runs whatever callable SetHashCacheClearer stored, after
 * a Yes/No question.
 */
#include "dialogs/Settings.h"

#include <exception>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "dialogs/UserPrompts.h"

namespace quorvane {
namespace {

// Column indices of grdProtectedFolders; colFolder is also the column ShowRows uses to make a row
// current.
enum TGridColumn { colFolder = 0, colSub = 1 };

// Sets the Qt object name and returns the same pointer, so a widget can be created, named and
// stored in one expression.
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// FEditor is constructed from SystemFolders() before any control exists; the grid stays empty
// until SetSettings or FillProtectedFolders runs ShowRows.
TFrmSettings::TFrmSettings(QWidget* parent) : QDialog(parent), FEditor(SystemFolders()) {
    setWindowTitle(QStringLiteral("Settings"));
    CreateControls();
}

TFrmSettings::~TFrmSettings() = default;

// The widgets are created without a parent; they become children of the dialog when the layout
// built at the end is installed on it.
void TFrmSettings::CreateControls() {
    cbxUseSkin = Named(new QCheckBox(QStringLiteral("Use skin")), "cbxUseSkin");
    cbxSeparateGroups =
        Named(new QCheckBox(QStringLiteral("Separate groups")), "cbxSeparateGroups");
    cbxBlockDelete =
        Named(new QCheckBox(QStringLiteral("Don't allow delete/move files without comparing")),
              "cbxBlockDelete");

    cbxUseHashCache = Named(new QCheckBox(QStringLiteral("Use &hash cache")), "cbxUseHashCache");
    cbxUseHashCache->setToolTip(
        QStringLiteral("Keep the checksums of files read and take them again for files that have "
                       "not changed since, instead of reading them"));
    btnClearHashCache =
        Named(new QPushButton(QStringLiteral("C&lear hash cache")), "btnClearHashCache");
    // In a dialog, an auto-default button becomes the default once it has focus; turning that off
    // leaves Enter with the OK button.
    btnClearHashCache->setAutoDefault(false);
    lblHashCacheState = Named(new QLabel, "lblHashCacheState");

    auto* doubleClick =
        Named(new QGroupBox(QStringLiteral("When double clicking:")), "rgDoubleClick");
    auto* doubleClickLayout = new QHBoxLayout(doubleClick);
    rbOpenInOptiquill = new QRadioButton(QStringLiteral("Open file in Optiquill"));
    rbCopyCell = new QRadioButton(QStringLiteral("Copy cell value to clipboard"));
    doubleClickLayout->addWidget(rbOpenInOptiquill);
    doubleClickLayout->addWidget(rbCopyCell);
    // One button is checked from the start, so the group never has neither chosen; SetSettings
    // then picks the real one.
    rbOpenInOptiquill->setChecked(true);

    edtIncludeFolder = Named(new QLineEdit, "edtIncludeFolder");
    spbtnFolders = Named(new QToolButton, "spbtnFolders");
    spbtnFolders->setIcon(QFileIconProvider().icon(QAbstractFileIconProvider::Folder));
    spbtnFolders->setToolTip(QStringLiteral("Choose directory"));
    cbSubFolders = Named(new QCheckBox(QStringLiteral("Protect subfolders")), "cbSubFolders");
    // The initial Sub value that btnAddClick passes to FEditor.Add for a new folder.
    cbSubFolders->setChecked(true);

    // Starts with zero rows; rows come only from ShowRows.
    grdProtectedFolders = Named(new QTableWidget(0, 2), "grdProtectedFolders");
    grdProtectedFolders->setHorizontalHeaderLabels(
        {QStringLiteral("Folder"), QStringLiteral("Sub")});
    grdProtectedFolders->verticalHeader()->hide();
    grdProtectedFolders->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdProtectedFolders->setSelectionMode(QAbstractItemView::SingleSelection);
    grdProtectedFolders->setColumnWidth(colFolder, 235);
    grdProtectedFolders->setColumnWidth(colSub, 30);
    grdProtectedFolders->horizontalHeader()->setSectionResizeMode(colFolder, QHeaderView::Stretch);
    // Grid rows map to FEditor rows by index, since ShowRows writes them in FEditor.Rows() order.
    // Setting items while the grid is filled also emits itemChanged, and FShowingRows drops those
    // signals so that a refill never writes back into FEditor.
    connect(grdProtectedFolders, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!FShowingRows && item->column() == colSub)
            FEditor.SetSubfolders(static_cast<std::size_t>(item->row()),
                                  item->checkState() == Qt::Checked);
    });

    btnAdd = Named(new QPushButton(QStringLiteral("Add")), "btnAdd");
    ttnRemove = Named(new QPushButton(QStringLiteral("Remove")), "ttnRemove");
    for (QPushButton* button : {btnAdd, ttnRemove})
        button->setAutoDefault(false);
    // The object names given to OK and Cancel match the names of the other controls.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));

    connect(spbtnFolders, &QToolButton::clicked, this, &TFrmSettings::spbtnFoldersClick);
    connect(btnAdd, &QPushButton::clicked, this, &TFrmSettings::btnAddClick);
    connect(ttnRemove, &QPushButton::clicked, this, &TFrmSettings::ttnRemoveClick);
    connect(btnClearHashCache, &QPushButton::clicked, this, &TFrmSettings::btnClearHashCacheClick);
    // Accept and reject only close the dialog; TSettings changes only when the caller calls
    // ApplyTo.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(edtIncludeFolder, 1);
    folderRow->addWidget(spbtnFolders);
    auto* gridButtons = new QVBoxLayout;
    gridButtons->addWidget(btnAdd);
    gridButtons->addWidget(ttnRemove);
    gridButtons->addStretch(1);
    // Row 0 holds the caption; row 1 the folder edit with its browse button and the Sub box; row 2
    // the table with Add and Remove beside it.
    auto* protectedFolders = new QGridLayout;
    protectedFolders->addWidget(new QLabel(QStringLiteral("Protected folders:")), 0, 0);
    protectedFolders->addLayout(folderRow, 1, 0);
    protectedFolders->addWidget(cbSubFolders, 1, 1);
    protectedFolders->addWidget(grdProtectedFolders, 2, 0);
    protectedFolders->addLayout(gridButtons, 2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cbxUseSkin);
    layout->addWidget(cbxSeparateGroups);
    layout->addWidget(cbxBlockDelete);
    auto* hashCacheRow = new QHBoxLayout;
    hashCacheRow->addWidget(cbxUseHashCache);
    hashCacheRow->addWidget(btnClearHashCache);
    hashCacheRow->addWidget(lblHashCacheState, 1);
    layout->addLayout(hashCacheRow);
    layout->addWidget(doubleClick);
    // The stretch factor gives any extra height to the protected-folders area, and so to the
    // table.
    layout->addLayout(protectedFolders, 1);
    layout->addWidget(buttons);
}

void TFrmSettings::SetSettings(const TSettings& settings) {
    cbxUseSkin->setChecked(settings.UseSkin);
    cbxBlockDelete->setChecked(settings.BlockDelete);
    cbxSeparateGroups->setChecked(settings.SeparateGroups);
    cbxUseHashCache->setChecked(settings.UseHashCache);
    // Clears the message of an earlier clearing, so that a new showing does not report an empty
    // cache.
    lblHashCacheState->clear();
    (settings.CopyOnDblClick ? rbCopyCell : rbOpenInOptiquill)->setChecked(true);
    FillProtectedFolders(settings.ProtectedFolders);
}

// Writes back the same fields SetSettings reads. The folders come from FEditor rather than from
// the grid cells.
void TFrmSettings::ApplyTo(TSettings& settings) const {
    settings.UseSkin = cbxUseSkin->isChecked();
    settings.BlockDelete = cbxBlockDelete->isChecked();
    settings.SeparateGroups = cbxSeparateGroups->isChecked();
    settings.UseHashCache = cbxUseHashCache->isChecked();
    settings.CopyOnDblClick = rbCopyCell->isChecked();
    settings.ProtectedFolders = ReadProtectedFolders();
}

void TFrmSettings::FillProtectedFolders(const TProtectedFolders& folders) {
    FEditor.SetRows(folders);
    // -1 asks ShowRows to make no row current.
    ShowRows(-1);
}

TProtectedFolders TFrmSettings::ReadProtectedFolders() const {
    return FEditor.Rows();
}

// Rebuilds every item from FEditor.Rows(). setRowCount drops or adds rows to match, for example 5
// grid rows shrink to 4 after a removal. A currentRow outside 0 to size-1 leaves the current cell
// as Qt keeps it.
void TFrmSettings::ShowRows(int currentRow) {
    FShowingRows = true;
    const TProtectedFolders& rows = FEditor.Rows();
    grdProtectedFolders->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        auto* folder = new QTableWidgetItem(FromEngine(rows[row].Path));
        // Without ItemIsEditable the path cannot be typed into the grid, so only Add changes a
        // path.
        folder->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto* sub = new QTableWidgetItem;
        sub->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        sub->setCheckState(rows[row].Subfolders ? Qt::Checked : Qt::Unchecked);
        grdProtectedFolders->setItem(row, colFolder, folder);
        grdProtectedFolders->setItem(row, colSub, sub);
    }
    // Reset before setCurrentCell, which changes no item data.
    FShowingRows = false;
    if (currentRow >= 0 && currentRow < static_cast<int>(rows.size()))
        grdProtectedFolders->setCurrentCell(currentRow, colFolder);
}

void TFrmSettings::spbtnFoldersClick() {
    const QString typed = edtIncludeFolder->text();
    // The folder chooser starts at the typed text only when that names an existing directory;
    // otherwise the start is an empty string.
    const QString start = QFileInfo(typed).isDir() ? typed : QString();
    const QString chosen =
        UserPrompts().ExistingFolder(this, QStringLiteral("Choose directory"), start);
    // An empty result (chooser cancelled) leaves the typed text unchanged.
    if (!chosen.isEmpty())
        edtIncludeFolder->setText(chosen);
}

void TFrmSettings::btnAddClick() {
    // FEditor.Add gets the typed path in engine form, the Sub choice, and a callback asking
    // whether to replace the settings of a folder already listed. Its result decides what the
    // dialog shows.
    const auto result =
        FEditor.Add(ToEngine(edtIncludeFolder->text()), cbSubFolders->isChecked(), [this] {
            return AskYesNo(this, FromEngine(std::string(kReplaceFolderSettingsText)));
        });
    switch (result) {
    case TProtectedFoldersEditor::TAddResult::NoSuchFolder:
        ShowError(this, FromEngine(std::string(kFolderDoesNotExistText)));
        break;
    case TProtectedFoldersEditor::TAddResult::Appended:
    case TProtectedFoldersEditor::TAddResult::Replaced: {
        // The new or replaced row is found again by its normalised path so that it becomes
        // current; if Find returns nothing, no row is chosen.
        const auto row = FEditor.Find(
            TProtectedFoldersEditor::NormalizeFolder(ToEngine(edtIncludeFolder->text())));
        ShowRows(row ? static_cast<int>(*row) : -1);
        break;
    }
    case TProtectedFoldersEditor::TAddResult::NothingTyped:
    case TProtectedFoldersEditor::TAddResult::Kept:
        break;
    }
}

void TFrmSettings::ttnRemoveClick() {
    const int row = grdProtectedFolders->currentRow();
    if (row < 0)
        return;
    // FEditor.Remove decides whether to call the question, whose default answer is No.
    const bool removed = FEditor.Remove(static_cast<std::size_t>(row), [this] {
        return UserPrompts().Message(this, QMessageBox::Question, QStringLiteral("Quorvane"),
                                     FromEngine(std::string(kRemoveSystemFolderText)),
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    });
    if (removed)
        ShowRows(std::min(row, static_cast<int>(FEditor.Rows().size()) - 1));
}

void TFrmSettings::btnClearHashCacheClick() {
    // Does nothing when no clearer was set or the user answers No.
    if (!FClearHashCache ||
        !AskYesNo(this, QStringLiteral("Remove every checksum kept in the hash cache? The next "
                                       "comparison reads every file again.")))
        return;
    try {
        FClearHashCache();
    } catch (const std::exception& error) {
        // On failure the message of the exception is shown and the state label is left as it was.
        ShowError(this, FromEngine(error.what()));
        return;
    }
    lblHashCacheState->setText(QStringLiteral("The hash cache is empty."));
}

} // namespace quorvane
