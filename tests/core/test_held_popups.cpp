// The popups a screen still answers for: one that closes itself is let go at once, and the rest
// close when the screen lets go of them all.

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "core/HeldPopups.h"
#include "core/popup_alert.h"
#include "core/popup_message.h"

namespace {

class HeldPopupsTest : public coretest::CoreTest {};

TEST_F(HeldPopupsTest, ASelfClosedPopupIsLetGoAndTheRestCloseTogether) {
  runEmptyScene();
  HeldPopups held;
  popup_alert* notice = popup_alert::create();
  popup_message* first = popup_message::create();
  popup_message* second = popup_message::create();
  // The notice last, on top, so that the tap below reaches it.
  for (PopupFrame* popup : {static_cast<PopupFrame*>(first), static_cast<PopupFrame*>(second),
                            static_cast<PopupFrame*>(notice)}) {
    popup->retain();  // ours, to look at them after they went
    held.hold(popup);
    held.hold(popup);  // held once however often it is given
    popup->show();
  }
  EXPECT_EQ(held.size(), 3u);

  // The notice closes itself when a touch ends.
  h().tap({10.f, 10.f});
  EXPECT_FALSE(held.holds(notice));
  EXPECT_EQ(notice->getReferenceCount(), 1u);

  EXPECT_TRUE(held.close(first));
  EXPECT_FALSE(held.close(first)) << "closed once";
  EXPECT_EQ(first->getReferenceCount(), 1u);
  EXPECT_EQ(first->getParent(), nullptr);

  held.closeAll();
  EXPECT_EQ(held.size(), 0u);
  EXPECT_EQ(second->getReferenceCount(), 1u);
  EXPECT_EQ(second->getParent(), nullptr);
  for (PopupFrame* popup : {static_cast<PopupFrame*>(notice), static_cast<PopupFrame*>(first),
                            static_cast<PopupFrame*>(second)}) {
    popup->release();
  }
}

}  // namespace
