/*
 * Registers the messaging objects with the shared VLNeighbours, so that other code can get them
 * without including these headers. The managers are fetched and handed over at once, while views
 * and screens are registered as makers.
 */
#include "ui/messages/MessagesNeighbours.h"

#include "app/neighbours/VLNeighbours.h"
#include "ui/messages/AnnounceViewController.h"
#include "ui/messages/VLChatInputView.h"
#include "ui/messages/VLChatManager.h"
#include "ui/messages/VLMessageManagerFactory.h"
#include "ui/messages/VLMessageViewController.h"
#include "ui/messages/VLOtherMessageManager.h"
#include "ui/messages/VLSendMessageViewController.h"

void MessagesNeighbours::install() {
    VLNeighbours::shared().setChatManager(VLMessageManagerFactory::getChatManager());
    VLNeighbours::shared().setOtherMessageManager(VLMessageManagerFactory::getOtherMessageManager());
    // Each call of a maker builds a new object, so callers do not share a bar or a screen.
    VLNeighbours::shared().setChatInputViewMaker(
        [](CGRect frame) { return std::make_shared<VLChatInputView>(frame); });
    VLNeighbours::shared().setAnnounceViewControllerMaker(
        [] { return std::make_shared<AnnounceViewController>(); });
    VLNeighbours::shared().setMessageViewControllerMaker(
        [] { return std::make_shared<VLMessageViewController>(); });
    VLNeighbours::shared().setSendMessageViewControllerMaker(
        [] { return std::make_shared<VLSendMessageViewController>(); });
}
