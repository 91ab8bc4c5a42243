/*
 * Presents the filtered result grid as a Qt item tree. When there are no grouping levels the top
 * rows are the passing files; otherwise they are the level-0 groups, each group holds groups of
 * the next level, and groups of the last level hold files. Each index carries its item (kind,
 * level and flat position), packed by EncodeItem and read back by Item. This lets index, parent
 * and rowCount work from the group tree's FirstChild, Parent and ChildCount links instead of
 * stored pointers. Reload must run after the view changes so the top rows are recounted inside a
 * model reset, and Detach empties the model until the next Reload.
 */
#include "results/ResultsModel.h"

#include "dialogs/UserPrompts.h"
#include "results/CellText.h"
#include "results/FileTypeIcons.h"

namespace quorvane {
namespace {

// What the mark of a hard link in a Path cell means.
const QString& HardLinkHint() {
    // Built once on first use and returned by reference, so the tooltip and the accessible
    // description share one string.
    static const QString hint = QStringLiteral("Hard link of another file in this group");
    return hint;
}

// Shared by cells and headers so each header lines up with its column; only Size is right-aligned,
// so its numbers line up.
Qt::Alignment ColumnAlignment(TResultColumn column) {
    return (column == rcSize ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

} // namespace

TResultsModel::TResultsModel(const TResultGrid& results, QObject* parent)
    : QAbstractItemModel(parent), FResults(results) {}

void TResultsModel::Reload() {
    // The reset makes views drop every index, because the encoded flat positions may no longer
    // exist after the view changed.
    beginResetModel();
    const TResultView& view = FResults.View();
    // With no grouping levels each passing file is a top row (7 passing files give 7 rows);
    // otherwise the top rows are the groups of level 0.
    const std::size_t top =
        view.Groups().LevelCount() == 0 ? view.PassingCount() : view.Groups().Level(0).size();
    FTopCount = static_cast<int>(top);
    FShowing = true;
    endResetModel();
}

void TResultsModel::Detach() {
    // Without this guard, a second Detach with no Reload in between would emit another empty
    // reset.
    if (!FShowing)
        return;
    beginResetModel();
    FShowing = false;
    FTopCount = 0;
    endResetModel();
}

int64_t TResultsModel::RecordOf(const TResultItem& item) const {
    // Groups carry no record of their own, so -1 tells callers the item is not a file.
    if (item.Kind != TResultItem::ikFile)
        return -1;
    return FResults.View().PassingRecord(item.Index);
}

// Items sit in one flat array per level, and a parent's FirstChild is the flat position of its
// first child, so the row is the position minus FirstChild. For example, a file at position 7 in a
// last-level group whose FirstChild is 5 is row 2.
int TResultsModel::RowInParent(const TResultItem& item) const {
    const TGroupTree& groups = FResults.View().Groups();
    if (item.Kind == TResultItem::ikFile) {
        if (groups.LevelCount() == 0)
            return static_cast<int>(item.Index);
        const TGroupRow& group =
            groups.Level(groups.LevelCount() - 1)[groups.GroupOfRow(item.Index)];
        return static_cast<int>(item.Index - group.FirstChild);
    }
    // Level-0 groups have no parent group, so their flat position is already their top-level row.
    if (item.Level == 0)
        return static_cast<int>(item.Index);
    const TGroupRow& group = groups.Level(item.Level)[item.Index];
    return static_cast<int>(item.Index - groups.Level(item.Level - 1)[group.Parent].FirstChild);
}

QModelIndex TResultsModel::IndexOf(const TResultItem& item, int column) const {
    // parent() uses this to rebuild the owner's index with its row inside its own parent.
    return createIndex(RowInParent(item), column, EncodeItem(item));
}

QModelIndex TResultsModel::index(int row, int column, const QModelIndex& parent) const {
    // hasIndex checks the row and column against rowCount and columnCount, so out-of-range
    // requests get an invalid index.
    if (!hasIndex(row, column, parent))
        return {};
    const TGroupTree& groups = FResults.View().Groups();
    const auto offset = static_cast<uint32_t>(row);
    if (!parent.isValid()) {
        const TResultItem item =
            groups.LevelCount() == 0 ? TResultItem::File(offset) : TResultItem::Group(0, offset);
        return createIndex(row, column, EncodeItem(item));
    }
    const TResultItem owner = Item(parent);
    // The owner is always a group here, because rowCount gives files no children; the child's flat
    // position is the owner's FirstChild plus the row.
    const uint32_t first = groups.Level(owner.Level)[owner.Index].FirstChild + offset;
    // Children are groups of the next level, except under the last level, whose children are
    // files.
    const TResultItem item = owner.Level + 1u < groups.LevelCount()
                                 ? TResultItem::Group(owner.Level + 1u, first)
                                 : TResultItem::File(first);
    return createIndex(row, column, EncodeItem(item));
}

QModelIndex TResultsModel::parent(const QModelIndex& child) const {
    if (!child.isValid())
        return {};
    const TGroupTree& groups = FResults.View().Groups();
    const TResultItem item = Item(child);
    TResultItem owner;
    if (item.Kind == TResultItem::ikFile) {
        // With no grouping levels, files are top-level rows.
        if (groups.LevelCount() == 0)
            return {};
        // A file's owner is the last-level group that GroupOfRow finds for its position.
        owner = TResultItem::Group(groups.LevelCount() - 1, groups.GroupOfRow(item.Index));
    } else {
        if (item.Level == 0)
            return {};
        owner = TResultItem::Group(item.Level - 1u, groups.Level(item.Level)[item.Index].Parent);
    }
    // Qt expects parent indexes in column 0.
    return IndexOf(owner, 0);
}

int TResultsModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return FTopCount;
    const TResultItem item = Item(parent);
    // Only column 0 of a group reports children, as Qt tree views expect; files never have any.
    if (parent.column() != 0 || item.Kind == TResultItem::ikFile)
        return 0;
    return static_cast<int>(FResults.View().Groups().Level(item.Level)[item.Index].ChildCount);
}

int TResultsModel::columnCount(const QModelIndex&) const {
    return kGridColumnCount;
}

Qt::ItemFlags TResultsModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid item is enabled and selectable. On files, ItemNeverHasChildren lets views skip
    // asking for children.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (Item(index).Kind == TResultItem::ikFile)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

QVariant TResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const TResultItem item = Item(index);
    const auto column = static_cast<TResultColumn>(index.column());
    return item.Kind == TResultItem::ikFile ? FileData(item.Index, column, role)
                                            : GroupData(item, column, role);
}

// position counts only passing files. It is mapped to the record, which keys the view rows, check
// state, bands and hard links.
QVariant TResultsModel::FileData(uint32_t position, TResultColumn column, int role) const {
    const TResultView& view = FResults.View();
    const uint32_t record = view.PassingRecord(position);
    switch (role) {
    case Qt::DisplayRole:
        // The Checked column gets its state through CheckRole instead of text, and the checksum
        // column stays blank while ChecksumsReadable is false.
        if (column == rcChecked || (column == rcCheckSum && !ChecksumsReadable()))
            return {};
        return CellText(view.File(record), column);
    case Qt::TextAlignmentRole:
        return static_cast<int>(ColumnAlignment(column));
    case RecordRole:
        return static_cast<qlonglong>(record);
    case CheckRole:
        // -1 marks a row that cannot be checked, so views can tell it from 0, which means
        // unchecked.
        if (!view.Row(record).Checkable)
            return -1;
        return FResults.Checks().Checked(record) ? 1 : 0;
    case StripeRole:
        return FResults.RowBand(record) == TRowBand::Striped;
    case HardLinkRole:
        return view.HardLinks().LinkedInGroup(record);
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        // Only the Path cell of a file hard-linked within its group explains the mark.
        if (column == rcPath && view.HardLinks().LinkedInGroup(record))
            return HardLinkHint();
        return {};
    default:
        return {};
    }
}

QVariant TResultsModel::GroupData(const TResultItem& item, TResultColumn column, int role) const {
    const TResultView& view = FResults.View();
    const TGroupTree& groups = view.Groups();
    // Each level groups by one column, and the group's text comes from the file of the group's
    // representative Record.
    const TResultColumn groupColumn = groups.Column(item.Level);
    switch (role) {
    case Qt::DisplayRole: {
        // Group text goes only in the first column; the other columns of a group row stay empty.
        if (column != 0)
            return {};
        const TFile& file = view.File(groups.Level(item.Level)[item.Index].Record);
        // While checksums are not readable, the caption shows only the column label and colon,
        // without a value.
        if (groupColumn == rcCheckSum && !ChecksumsReadable())
            return ColumnCaption(rcCheckSum) + QStringLiteral(": ");
        return GroupText(file, groupColumn);
    }
    case Qt::DecorationRole:
        // An icon is shown only for groups formed by name, taken from the file type of that name.
        if (column != 0 || groupColumn != rcName)
            return {};
        return FileTypeIcon(
            FromEngine(view.File(groups.Level(item.Level)[item.Index].Record).Name));
    case GroupColumnRole:
        return static_cast<int>(groupColumn);
    case GroupLevelRole:
        return static_cast<int>(item.Level);
    default:
        return {};
    }
}

QVariant TResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and sections outside the grid's columns get no data.
    if (orientation != Qt::Horizontal || section < 0 || section >= kGridColumnCount)
        return {};
    const auto column = static_cast<TResultColumn>(section);
    if (role == Qt::DisplayRole)
        return ColumnCaption(column);
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(ColumnAlignment(column));
    return {};
}

} // namespace quorvane
