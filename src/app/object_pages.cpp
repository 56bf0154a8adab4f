#include "app/object_pages.h"

#include <QDialog>

#include "feature/demo/ui/demo_home_page.h"
#include "ui_pages/about/about.h"
#include "ui_pages/pdf_view/my_pdf_view.h"
#include "widgets/shell/confirmation_dialog.h"

namespace brelo {


ObjectPages ObjectPages::withDefaults(ObjectPages given) {
  if (!given.pdf) given.pdf = [](QString path, QString title) -> Page* { return new MyPDFView(path, title); };
  if (!given.demoHome) given.demoHome = []() -> Page* { return new DemoHomePage(); };
  if (!given.about) given.about = []() -> QDialog* { return new About(); };
  if (!given.confirm) given.confirm = [](QString message) -> QDialog* { return new ConfirmationDialog(message); };
  return given;
}

}  // namespace brelo
