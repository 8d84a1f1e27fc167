/*
 * Shows the codec priorities as two list widgets, disabled on the left and enabled on the right,
 * with six buttons between them that change a CodecLists model. Every button press changes the
 * model first, and then redraw rebuilds both widgets from it, so the widgets hold no state of
 * their own. save encodes the model as a codec file and hands it to the host; Ok also asks the
 * host to apply the codecs before closing. The lists are loaded before the controls are built and
 * are drawn once the controls exist.
 */
#include "settings/CCodec.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/PageButtons.h"

namespace {

QList<int> selectedRows(const QListWidget* list) {
  QList<int> rows;
  // Rows come in selection order, not list order; enable and disable sort them inside the model.
  for (const QListWidgetItem* item : list->selectedItems()) rows.append(list->row(item));
  return rows;
}

QListWidget* codecList(int controlId, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setProperty("controlId", controlId);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  return list;
}

}  // namespace

CCodec::CCodec(CodecSettingsHost& host, const std::optional<codecpriorities::CodecFile>& file,
               QWidget* parent)
    : QWidget(parent), m_host(host) {
  setProperty("controlId", 136);
  m_lists.load(file, host.engineCodecs());
  buildControls();
  redraw();
}

void CCodec::buildControls() {
  m_disabledList = codecList(1036, this);
  m_enabledList = codecList(1037, this);
  auto* moves = new QVBoxLayout;
  // Each move turns Apply on; the lists are drawn again, with the moved
  // codec still selected after "^" and "\/".
  using Move = std::function<std::optional<int>()>;
  const auto moveButton = [&](int id, const char* caption, Move move) {
    auto* button = new QPushButton(QString::fromUtf8(caption), this);
    button->setProperty("controlId", id);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, move] {
      m_apply->setEnabled(true);
      redraw(move());
    });
    moves->addWidget(button);
  };
  // Wraps an action with no result into a Move that returns nullopt, so redraw selects nothing
  // after the four list-to-list moves.
  const auto none = [](auto&& action) -> Move {
    return [action] {
      action();
      return std::optional<int>();
    };
  };
  moveButton(kEnableId, ">", none([this] { m_lists.enable(selectedRows(m_disabledList)); }));
  moveButton(kDisableId, "<", none([this] { m_lists.disable(selectedRows(m_enabledList)); }));
  moveButton(kEnableAllId, ">>", none([this] { m_lists.enableAll(); }));
  moveButton(kDisableAllId, "<<", none([this] { m_lists.disableAll(); }));
  moveButton(kRaiseId, "^", [this] { return m_lists.raise(selectedRows(m_enabledList)); });
  moveButton(kLowerId, "\\/", [this] { return m_lists.lower(selectedRows(m_enabledList)); });

  auto* lists = new QGridLayout;
  lists->addWidget(new QLabel(QStringLiteral("Disabled Codec"), this), 0, 0);
  lists->addWidget(new QLabel(QStringLiteral("Enable Codec"), this), 0, 2);
  lists->addWidget(m_disabledList, 1, 0);
  lists->addLayout(moves, 1, 1);
  lists->addWidget(m_enabledList, 1, 2);

  const PageButtons buttons = makePageButtons(this, QStringLiteral("Ok"));
  m_apply = buttons.apply;
  connect(m_apply, &QPushButton::clicked, this, &CCodec::save);
  // The file is written before the host applies the codecs, so the engine takes the order just
  // saved.
  connect(buttons.ok, &QPushButton::clicked, this, [this] {
    save();
    m_host.applyCodecs();
    emit closeRequested(true);
  });
  connect(buttons.cancel, &QPushButton::clicked, this, [this] { emit closeRequested(false); });

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists);
  layout->addLayout(buttons.row);
}

QPushButton* CCodec::button(int controlId) const { return pageButton(this, controlId); }

void CCodec::redraw(std::optional<int> selectEnabledRow) {
  m_enabledList->clear();
  m_disabledList->clear();
  m_enabledList->addItems(m_lists.enabled());
  m_disabledList->addItems(m_lists.disabled());
  // Rebuilding the widgets drops every selection, so only the row returned by raise or lower is
  // selected again; for example, raising row 2 selects row 1.
  if (selectEnabledRow) m_enabledList->item(*selectEnabledRow)->setSelected(true);
}

// A failed write shows nothing; Apply goes off all the same.
void CCodec::save() {
  m_host.saveCodecFile(codecpriorities::encode(m_lists.toFile()));
  m_apply->setEnabled(false);
}

void CCodec::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Each time the page is shown, including a switch back to it in the tree, Apply starts off.
  m_apply->setEnabled(false);
}
