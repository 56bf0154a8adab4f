#pragma once
// The whole control-panel layout of one KX-7 device: pages of components,
// variables, commands, macros, button groups, command folders, the command
// order and a metadata map. Documents are compared by identity. Every list is
// held by shared pointer so that a one-page view and holders of a list keep
// seeing the document's own list, also after replaceContentsFrom.
#include <memory>
#include <optional>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/layout_geometry_bounds.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "feature/devices/kx7/models/macro.h"
#include "feature/devices/kx7/models/record_json.h"
#include "feature/devices/kx7/models/ui_component.h"

namespace brelo::kx7 {

// A new record id: microseconds since the epoch, "_", and a process-wide
// counter incremented before each use.
QString generateId();

template <typename T>
using RecordList = QList<std::shared_ptr<T>>;
template <typename T>
using SharedRecordList = std::shared_ptr<RecordList<T>>;

template <typename T>
SharedRecordList<T> makeRecordList(RecordList<T> items = {}) {
  return std::make_shared<RecordList<T>>(std::move(items));
}

class OperationPage {
 public:
  OperationPage(QString id, QString name, QList<ComponentPtr> components = {}, double canvasWidth = 1920.0,
                double canvasHeight = 1080.0);

  QString id;
  QString name;
  QList<ComponentPtr> components;
  double canvasWidth;
  double canvasHeight;

  static std::shared_ptr<OperationPage> fromJson(const Json& map);
  Json toJson() const;
};

using OperationPagePtr = std::shared_ptr<OperationPage>;

class CommandFolder {
 public:
  CommandFolder(QString id, QString name) : id(std::move(id)), name(std::move(name)) {}
  QString id;
  QString name;

  static std::shared_ptr<CommandFolder> fromJson(const Json& map);
  Json toJson() const;
};

using CommandFolderPtr = std::shared_ptr<CommandFolder>;

class LayoutModel {
 public:
  LayoutModel(QString version, std::optional<QString> name, double canvasWidth, double canvasHeight,
              SharedRecordList<OperationPage> pages, bool infiniteCanvasMode);
  LayoutModel(const LayoutModel&) = delete;
  LayoutModel& operator=(const LayoutModel&) = delete;
  ~LayoutModel();

  QString version;
  std::optional<QString> name;
  double canvasWidth;
  double canvasHeight;
  SharedRecordList<OperationPage> pages;
  SharedRecordList<LayoutVariable> variables;
  SharedRecordList<LayoutCommand> commands;
  SharedRecordList<LayoutMacro> macros;
  SharedRecordList<ButtonGroup> buttonGroups;
  SharedRecordList<CommandFolder> commandFolders;
  std::shared_ptr<QStringList> commandOrder;
  JsonPtr metadata;  // an object, or none
  bool infiniteCanvasMode;
  qint64 lastModifiedEpochMs = 0;
  // What reading the stored text held to the geometry bounds; never written.
  LayoutGeometryBounding boundedOnLoad;

  // The strict reader: any failure fails the whole read (LayoutFormatError,
  // or the component readers' own errors).
  static std::unique_ptr<LayoutModel> fromJson(const Json& map);
  Json toJson() const;
  static std::unique_ptr<LayoutModel> empty();
  // A one-page view sharing the model's variables, commands, macros, groups
  // and component-group cache.
  static std::unique_ptr<LayoutModel> forPage(const OperationPagePtr& page, const LayoutModel& model);

  void bumpModificationEpoch();
  void dispose();

  // ---- document operations ----
  bool removePage(const QString& pageId);
  void insertPage(qsizetype index, OperationPagePtr page);
  OperationPagePtr duplicateOperationPage(const OperationPage& page);
  static QString suggestDuplicatePageName(const LayoutModel& model, const QString& name);
  void reorderPagesById(const QStringList& ids);
  void replaceContentsFrom(const LayoutModel& other);
  OperationPagePtr getPageById(const QString& id) const;
  ButtonGroupPtr getGroupById(const QString& id) const;
  QList<ComponentPtr> allComponents() const;
  void addGroup(ButtonGroupPtr group);
  bool removeGroup(const QString& groupId);
  ButtonGroupPtr getGroupByComponentId(const QString& componentId, const QList<ComponentPtr>& pageComponents);
  void invalidateComponentGroupIndex();

 private:
  // Component id to the group that lists it; shared with one-page views.
  struct ComponentGroupIndex {
    bool built = false;
    QHash<QString, ButtonGroupPtr> groupOf;
  };
  void ensureComponentGroupIndex();
  bool isVariableStillBound(const QString& variableId) const;

  std::shared_ptr<ComponentGroupIndex> m_groupIndex;
};

}  // namespace brelo::kx7
