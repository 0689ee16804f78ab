#pragma once

#include <array>
#include <string>

namespace kerno {

class Node;

// The bid panel of 400 and Tarneeb: the bid being chosen with + and −, pass and OK, and in Tarneeb
// the trump choice. It sends the local player's bid ("BPC") once per turn.
class Bid {
public:
    static inline Bid* Instance = nullptr;
    static inline bool isVisible = false;
    static inline bool isBidConfirmed = false;

    Node* GO_BidPanel = nullptr;     // "BidPanel"
    Node* GO_TarneebPanel = nullptr; // "Tarneeb": buttons "C", "P", "K", "T", each with "Checked"
    Node* GO_PassButton = nullptr;   // "PassButton"
    Node* GO_OKButton = nullptr;     // "OKButton"
    Node* GO_BidText = nullptr;      // "BidText"
    Node* GO_BidInfo = nullptr;      // "BidInfo": in 400 the lowest allowed bid and the running total
    int iBidToComfirm = 0;
    int minTarneeb = 0;
    std::string typeTarneeb = "X";
    int bidNumber = 2;
    int currentPlayer = 4;
    int playerOrder = 1;
    int currentPlayerMinBid = 2;
    std::array<int, 4> bidPlayer{-1, -1, -1, -1};
    int currentuserId = 0;

    Bid();
    ~Bid();
    Bid(const Bid&) = delete;
    Bid& operator=(const Bid&) = delete;

    // Finds the panel's elements under the root, binds its buttons and hides it.
    void Bind(Node* root);

    void BidPlus();
    void BidMoins();
    void BidOK();
    void BidPass();
    void ChangeTarneeb(const std::string& letter);
    void bidChoiceBegin(int userId, int proposedBid, int order, const std::array<int, 4>& bids,
                        const std::string& trumpType, int lowestBid, const std::string& trump);
    void bidChoiceEnd();
    void BidShow(bool on);
    void CheckTarneebButtons();

private:
    void RefreshButtons();
    void ShowBidText(int value);
    // The bids made so far this round plus the one being chosen.
    int RunningTotal() const;
};

} // namespace kerno
