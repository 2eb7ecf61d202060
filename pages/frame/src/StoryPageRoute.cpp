#include "frame/StoryPageRoute.h"

#include "core/LoadingScene.h"
#include "story_10_19/page_10.h"
#include "story_10_19/page_11.h"
#include "story_10_19/page_12.h"
#include "story_10_19/page_13.h"
#include "story_10_19/page_14.h"
#include "story_10_19/page_15.h"
#include "story_10_19/page_16.h"
#include "story_10_19/page_17.h"
#include "story_10_19/page_18.h"
#include "story_10_19/page_19.h"
#include "story_1_9/page_1.h"
#include "story_1_9/page_2.h"
#include "story_1_9/page_3.h"
#include "story_1_9/page_4.h"
#include "story_1_9/page_5.h"
#include "story_1_9/page_6.h"
#include "story_1_9/page_7.h"
#include "story_1_9/page_8.h"
#include "story_1_9/page_9.h"

engine::Scene* StoryPageRoute::bridgeScene(int pageIdx) {
  switch (pageIdx) {
    case 1:
      return LoadingScene<page_1>::scene();
    case 2:
      return LoadingScene<page_2>::scene();
    case 3:
      return LoadingScene<page_3>::scene();
    case 4:
      return LoadingScene<page_4>::scene();
    case 5:
      return LoadingScene<page_5>::scene();
    case 6:
      return LoadingScene<page_6>::scene();
    case 7:
      return LoadingScene<page_7>::scene();
    case 8:
      return LoadingScene<page_8>::scene();
    case 9:
      return LoadingScene<page_9>::scene();
    case 10:
      return LoadingScene<page_10>::scene();
    case 11:
      return LoadingScene<page_11>::scene();
    case 12:
      return LoadingScene<page_12>::scene();
    case 13:
      return LoadingScene<page_13>::scene();
    case 14:
      return LoadingScene<page_14>::scene();
    case 15:
      return LoadingScene<page_15>::scene();
    case 16:
      return LoadingScene<page_16>::scene();
    case 17:
      return LoadingScene<page_17>::scene();
    case 18:
      return LoadingScene<page_18>::scene();
    case 19:
      return LoadingScene<page_19>::scene();
    default:
      return nullptr;
  }
}
