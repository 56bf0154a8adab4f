#pragma once
// A small catalogue of the test's own: product, category and demo lists and
// manuals written to a temporary asset folder, with the application folders
// redirected beside it.
#include <initializer_list>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "common/app_paths.h"
#include "common/controller_registry.h"
#include "support/test_support.h"

namespace brelo::test {

struct CatalogueEntry {
  QString id;
  QString kxId;
  QString modelName;
  QString category;
  QString addActivity = QStringLiteral("AddEditPage");
  QString displayName = QStringLiteral("Display");
  QString mainActivity = QStringLiteral("MainPageKX519");
};

inline QByteArray catalogueEntryJson(const CatalogueEntry& e) {
  return QStringLiteral(R"({"id":"%1","modelName":"%2","kxid":"%3","kxidalt":"","displayName":"%4",)"
                        R"("category":"%5","haspass":true,"totalportnum":4,"totalmodenum":2,)"
                        R"("mainActivity":"%6","addActivity":"%7","editActivity":"AddEditPage","image":"","data":""})")
      .arg(e.id, e.modelName, e.kxId, e.displayName, e.category, e.mainActivity, e.addActivity)
      .toUtf8();
}

class CatalogueAssets {
 public:
  CatalogueAssets() {
    QDir(m_assets.path()).mkpath(QStringLiteral("source/json"));
    QDir(m_assets.path()).mkpath(QStringLiteral("source/pdf"));
    Assets::setRoot(m_assets.path());
    ControllerRegistry::clear();
  }
  ~CatalogueAssets() {
    ControllerRegistry::clear();
    Assets::setRoot(checkoutAssets());
  }
  void write(const QString& rel, const QByteArray& text) {
    QFile f(QDir(m_assets.path()).filePath(rel));
    if (f.open(QIODevice::WriteOnly)) f.write(text);
  }
  void products(std::initializer_list<CatalogueEntry> entries) {
    QByteArray list = "[";
    for (const CatalogueEntry& e : entries) {
      if (list.size() > 1) list += ",";
      list += catalogueEntryJson(e);
    }
    write(QStringLiteral("source/json/productList.json"), list + "]");
  }
  void categories(std::initializer_list<QString> titles) {
    QByteArray list = "[";
    int id = 1;
    for (const QString& t : titles) {
      if (list.size() > 1) list += ",";
      list += QStringLiteral(R"({"id":%1,"title":"%2","image":"","description":"About %2."})").arg(id++).arg(t).toUtf8();
    }
    write(QStringLiteral("source/json/category.json"), list + "]");
  }
  void manual(const QString& name) { write(QStringLiteral("source/pdf/") + name, "%PDF-1.4 test\n"); }
  QString documents() const { return m_dirs.documents(); }

 private:
  TempAppDirs m_dirs;
  QTemporaryDir m_assets;
};

}  // namespace brelo::test
