#include "platform/qt/peer_factory.h"

#include "platform/datawindow/datawindow_control.h"
#include "platform/qt/button_peer.h"
#include "platform/qt/check_box_peer.h"
#include "platform/qt/display.h"
#include "platform/qt/drop_down_list_peer.h"
#include "platform/qt/edit_peer.h"
#include "platform/qt/group_box_peer.h"
#include "platform/qt/list_peer.h"
#include "platform/qt/picture_peer.h"
#include "platform/qt/static_text_peer.h"
#include "platform/qt/user_object_peer.h"
#include "platform/runtime/container.h"
#include "platform/runtime/drop_down_list.h"
#include "platform/runtime/edit.h"

namespace platform::qt {

namespace rt = platform::runtime;

namespace {

template <class Peer, class Model>
ControlPeer* make_as(rt::Control& control, QWidget& parent) {
  auto* model = dynamic_cast<Model*>(&control);
  if (model == nullptr) return nullptr;
  return new Peer(*model, &parent);
}

ControlPeer* make_for_kind(rt::Control& control, QWidget& parent) {
  switch (control.kind()) {
    case rt::Kind::CommandButton: return new ButtonPeer(control, &parent);
    case rt::Kind::CheckBox: return make_as<CheckBoxPeer, rt::CheckBox>(control, parent);
    case rt::Kind::SingleLineEdit: return make_as<EditPeer, rt::SingleLineEdit>(control, parent);
    case rt::Kind::StaticText: return new StaticTextPeer(control, &parent);
    case rt::Kind::Picture: return make_as<PicturePeer, rt::Picture>(control, parent);
    case rt::Kind::GroupBox: return new GroupBoxPeer(control, &parent);
    case rt::Kind::DropDownList: return make_as<DropDownListPeer, rt::DropDownList>(control, parent);
    case rt::Kind::UserObject: return new UserObjectPeer(control, &parent);
    case rt::Kind::List: return make_as<ListPeer, datawindow::DataWindowControl>(control, parent);
  }
  return nullptr;
}

}  // namespace

ControlPeer* make_peer(rt::Control& control, QWidget& parent, Display& display) {
  ControlPeer* peer = make_for_kind(control, parent);
  if (peer == nullptr) return nullptr;
  peer->widget().setObjectName(QString::fromStdString(control.name()));
  display.register_peer(*peer);
  return peer;
}

}  // namespace platform::qt
