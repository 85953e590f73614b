// The working half of the dial-up dialog: the idle and dialing looks, the
// four-picture animation, Dial, Hang-up and the dial-event message.
#include <string>

#include "dialup/qd_phone.h"

namespace dialup {

void qd_phone::ue_reset() {
  b_connect_success = false;
  st_status.set_text("准备连接");
  ii_index = 0;
  trigger("ue_show_picture");
  sle_phonebook.set_enabled(true);
  sle_phonebook.set_focus();
  cb_dial.set_enabled(true);
  cb_exit.set_enabled(true);
  rt::timer(0, *this);
  rt::set_pointer(rt::Pointer::Arrow);
}

void qd_phone::ue_dialing() {
  sle_phonebook.set_enabled(false);
  cb_dial.set_enabled(false);
  cb_exit.set_enabled(false);
  cb_hangup.set_enabled(true);
  ii_index = 1;
  trigger("ue_show_picture");
  rt::timer(0.6, *this);
}

void qd_phone::ue_show_picture() {
  // Index 4 shows the fourth picture over the first.
  struct Look {
    bool p_1, p_2_1, p_2_2, p_2_3, p_2_4;
  };
  static constexpr Look kLooks[] = {
      {true, false, false, false, false},   // 0: idle
      {false, true, false, false, false},   // 1
      {false, false, true, false, false},   // 2
      {false, false, false, true, false},   // 3
      {false, true, false, false, true},    // 4
  };
  if (ii_index < 0 || ii_index > 4) return;
  const Look& look = kLooks[ii_index];
  p_1.set_visible(look.p_1);
  p_2_1.set_visible(look.p_2_1);
  p_2_2.set_visible(look.p_2_2);
  p_2_3.set_visible(look.p_2_3);
  p_2_4.set_visible(look.p_2_4);
}

void qd_phone::timer() {
  if (ii_index > 4) ii_index = 4;
  if (ii_index < 1) ii_index = 1;
  if (ii_index == 4) ib_forward = false;
  if (ii_index == 1) ib_forward = true;
  if (ib_forward) {
    ++ii_index;
  } else {
    --ii_index;
  }
  trigger("ue_show_picture");
}

void qd_phone::cb_dial_clicked() {
  if (!inv_ras) return;
  rt::set_pointer(rt::Pointer::HourGlass);
  trigger("ue_dialing");
  // The service may outlive the dialog's hold on it while the dial waits.
  const std::shared_ptr<n_ras_pro> ras = inv_ras;
  const int16_t li_ret = ras->of_dial(sle_phonebook.text(), sle_user.text(), sle_password.text(), rt::handle(*this));
  if (li_ret == 0) return;

  // The dial did not start.
  cb_hangup.trigger("clicked");
  if (li_ret == 623) {
    if (rt::message_box("错误", ras->of_errortext(623), rt::Icon::Question, rt::Buttons::YesNo, 1) == 1) {
      rascreatephonebookentrya();
    }
  } else {
    rt::message_box("拨号连接", ras->of_errortext(li_ret), rt::Icon::StopSign, rt::Buttons::OK);
  }
}

void qd_phone::cb_hangup_clicked() {
  if (!inv_ras) return;
  inv_ras->of_hangup();
  post("ue_reset");
}

void qd_phone::other() {
  const rt::Message& message = rt::message();
  if (static_cast<uint16_t>(message.number) != iui_rasmsg || iui_rasmsg == 0) return;
  const auto li_errorcode = static_cast<int16_t>(message.long_parm);
  b_connect_success = true;
  if (message.word_parm == static_cast<uint32_t>(ii_successconnet)) {
    set_tag("1");
    trigger("ue_event");
    return;
  }
  st_status.set_text(n_ras_pro::of_statustext(static_cast<int16_t>(message.word_parm)));
  if (li_errorcode != 0 && li_errorcode <= 721 && inv_ras) {
    const std::string ls_error = inv_ras->of_errortext(li_errorcode);
    cb_hangup.trigger("clicked");
    rt::message_box("错误", ls_error, rt::Icon::StopSign, rt::Buttons::OK);
    st_status.set_text("准备连接");
  }
}

}  // namespace dialup
