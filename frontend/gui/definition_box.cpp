// The definition box: a sorted, editable combo box whose list offers the
// last compile's global names; "Def" and "Grep" act on its text.
#include <QComboBox>
#include <QLineEdit>

#include "frontend/frontend_state.h"
#include "frontend/gui/frame.h"
#include "frontend/gui/frame_parts.h"

// Creates the definition box.
QComboBox *CreateDefinitionBox(QWidget *parent) {
  QComboBox *box = new QComboBox(parent);
  box->setObjectName("definitionBox");
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::InsertAlphabetically);
  return box;
}

// Refills the list (filled in with the definition reader).
void RefillDefinitionBox(const std::string &) {}

// The box's current text, cut to a request's 255 characters.
static std::string RequestText() {
  std::string text = g_frontend.definitionBox ? g_frontend.definitionBox->currentText().toStdString()
                                              : std::string();
  if (text.size() > 255) text.resize(255);
  return text;
}

// "Def": asks the main loop to look the box's text up.
void RequestDefinitionLookup() { g_frontend.pending.goToDefinition = RequestText(); }

// "Grep": asks the main loop to search for the box's text.
void RequestGrep() { g_frontend.pending.grep = RequestText(); }
