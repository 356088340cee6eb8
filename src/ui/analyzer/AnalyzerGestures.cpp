// Mouse gestures of the analyser: hover, grab and drag nodes and their width handles, the S, O
// and X badges, type cycling, reset and add by double-click, and Q by wheel.

#include "ui/analyzer/AnalyzerView.h"

#include "processor/TulmaraAudioProcessor.h"

#include <cmath>

namespace
{
    using namespace AnalyzerGeometry;

    juce::MouseCursor cursorFor (NodeHandle handle)
    {
        switch (handle)
        {
            case NodeHandle::lowWidth:
            case NodeHandle::highWidth:    return juce::MouseCursor::LeftRightResizeCursor;
            case NodeHandle::soloButton:
            case NodeHandle::bypassButton:
            case NodeHandle::deleteButton: return juce::MouseCursor::PointingHandCursor;
            case NodeHandle::body:         return juce::MouseCursor::DraggingHandCursor;
            case NodeHandle::none:         break;
        }

        return juce::MouseCursor::NormalCursor;
    }

    EqNodeType nextType (EqNodeType type)
    {
        switch (type)
        {
            case EqNodeType::lowCut:    return EqNodeType::bell;
            case EqNodeType::bell:      return EqNodeType::highShelf;
            case EqNodeType::highShelf: return EqNodeType::lowCut;
        }

        return EqNodeType::bell;
    }

    bool isValidIndex (int index) { return index >= 0 && index < numEqNodes; }
} // namespace

void SpectralAnalyzerView::updatePointer (juce::Point<float> position)
{
    lastMousePos = position;
    mouseInPlot = isInsidePlot (position, getPlotArea());
}

void SpectralAnalyzerView::updateHover (juce::Point<float> position)
{
    const auto plot = getPlotArea();
    const auto candidate = selectedNode >= 0 ? selectedNode : hoverNode;
    const auto handle = AnalyzerGeometry::hitTestHandle (processor.eqNodes, position, candidate, plot);

    // A node stays hovered while the pointer travels out to its badges and width handles.
    if (candidate >= 0 && handle != NodeHandle::none)
    {
        hoverNode = candidate;
        hoverHandle = handle;
    }
    else
    {
        hoverNode = nearestNode (processor.eqNodes, position, hoverRadius, plot);
        hoverHandle = hoverNode >= 0 ? NodeHandle::body : NodeHandle::none;

        // With no node selected, a press tests the handles of the node just hovered: the cursor
        // must already show them.
        if (selectedNode < 0)
        {
            const auto pressHandle = AnalyzerGeometry::hitTestHandle (processor.eqNodes, position, hoverNode, plot);

            if (pressHandle != NodeHandle::none)
                hoverHandle = pressHandle;
        }
    }

    setMouseCursor (cursorFor (hoverHandle));
}

void SpectralAnalyzerView::pushUndoEntry()
{
    processor.pushUndoSnapshot();

    if (onNodesChanged)
        onNodesChanged();
}

// Hosts record an edit of a parameter node between a begin and an end of its change gesture: a
// drag is one gesture from its first move to the release, a click or a wheel step one of its own.
void SpectralAnalyzerView::beginNodeGesture (int index, EqNodeType type)
{
    endNodeGesture();
    gestureParameters = processor.getNodeParameters (index, type);

    for (auto* parameter : gestureParameters)
        parameter->beginChangeGesture();
}

void SpectralAnalyzerView::endNodeGesture()
{
    for (auto* parameter : gestureParameters)
        parameter->endChangeGesture();

    gestureParameters.clear();
}

void SpectralAnalyzerView::writeNodeAsGesture (int index, const EqNode& node)
{
    beginNodeGesture (index, node.type);
    processor.setEqNode (index, node, true);
    endNodeGesture();
}

void SpectralAnalyzerView::deleteNode (int index)
{
    // Written straight into the table: deleting a parameter node leaves its parameters alone.
    processor.eqNodes[(size_t) index] = EqNode {};
    processor.publishEqNodes();
}

void SpectralAnalyzerView::clearSolos()
{
    auto anySolo = false;

    for (auto& node : processor.eqNodes)
    {
        anySolo = anySolo || node.solo;
        node.solo = false;
    }

    if (anySolo)
        processor.publishEqNodes();
}

//==============================================================================
void SpectralAnalyzerView::mouseMove (const juce::MouseEvent& e)
{
    updatePointer (e.position);
    updateHover (e.position);
    repaint();
}

void SpectralAnalyzerView::mouseExit (const juce::MouseEvent&)
{
    mouseInPlot = false;
    hoverNode = -1;
    hoverHandle = NodeHandle::none;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void SpectralAnalyzerView::mouseDown (const juce::MouseEvent& e)
{
    endNodeGesture();
    const auto plot = getPlotArea();
    const auto nearest = nearestNode (processor.eqNodes, e.position, pressRadius, plot);

    // Whether this press (or an earlier one of the same multi-click) landed on a badge, a handle
    // or a node: a double-click there must never add a node.
    if (e.getNumberOfClicks() <= 1)
        handleHitInClick = false;

    if (e.mods.isPopupMenu())
    {
        handleHitInClick = true;

        if (nearest < 0)
            return;

        deleteNode (nearest);

        if (selectedNode == nearest)
            selectedNode = -1;
        if (hoverNode == nearest)
            hoverNode = -1;

        dragNode = -1;
        dragMode = NodeHandle::none;
        pushUndoEntry();
        repaint();
        return;
    }

    const auto focus = selectedNode >= 0 ? selectedNode : hoverNode;
    const auto handle = AnalyzerGeometry::hitTestHandle (processor.eqNodes, e.position, focus, plot);

    if (handle != NodeHandle::none)
    {
        handleHitInClick = true;
        auto node = processor.eqNodes[(size_t) focus];

        switch (handle)
        {
            case NodeHandle::soloButton:
                // Solo is an audition aid: snapshots never hold it, so it makes no undo entry.
                node.solo = ! node.solo;
                if (node.solo)
                    node.bypassed = false;
                processor.setEqNode (focus, node, false);
                break;

            case NodeHandle::bypassButton:
                node.bypassed = ! node.bypassed;
                if (node.bypassed)
                    node.solo = false;
                processor.setEqNode (focus, node, false);
                pushUndoEntry();
                break;

            case NodeHandle::deleteButton:
                if (node.active)
                    deleteNode (focus);
                selectedNode = -1;
                hoverNode = -1;
                pushUndoEntry();
                break;

            case NodeHandle::lowWidth:
            case NodeHandle::highWidth:
                dragNode = focus;
                selectedNode = focus;
                dragMode = handle;
                dragStartQ = node.q;
                dragChanged = false;
                break;

            case NodeHandle::none:
            case NodeHandle::body:
                break;
        }

        repaint();
        return;
    }

    if (nearest < 0)
    {
        clearSolos();
        selectedNode = -1;
        dragNode = -1;
        dragMode = NodeHandle::none;
        repaint();
        return;
    }

    handleHitInClick = true;

    if (e.mods.isShiftDown())
    {
        auto node = processor.eqNodes[(size_t) nearest];
        const auto wasShelf = node.type == EqNodeType::highShelf;
        node.type = nextType (node.type);

        if (wasShelf)
            node.gain = 0.0f;

        selectedNode = nearest;
        writeNodeAsGesture (nearest, node);
        pushUndoEntry();
        repaint();
        return;
    }

    dragNode = nearest;
    selectedNode = nearest;
    dragMode = NodeHandle::body;
    dragStartQ = processor.eqNodes[(size_t) nearest].q;
    dragChanged = false;
    repaint();
}

void SpectralAnalyzerView::mouseDrag (const juce::MouseEvent& e)
{
    updatePointer (e.position);

    if (! isValidIndex (dragNode) || ! processor.eqNodes[(size_t) dragNode].active)
        return;

    const auto plot = getPlotArea();
    auto node = processor.eqNodes[(size_t) dragNode];

    if (dragMode == NodeHandle::lowWidth || dragMode == NodeHandle::highWidth)
    {
        const auto dx = std::abs (e.position.x - frequencyToX (node.freq, plot));
        const auto halfOctaves = 9.965784f * std::max (8.0f, dx) / std::max (1.0f, plot.getWidth());
        node.q = juce::jlimit (0.3f, 8.0f, 0.5f / std::max (0.06f, halfOctaves));
    }
    else if (e.mods.isAltDown())
    {
        const auto dy = std::round (e.position.y - e.mouseDownPosition.y);
        const auto base = processor.userSettings.precisionScrollQ ? 1.0045f : 1.016f;
        node.q = juce::jlimit (0.3f, 8.0f, dragStartQ * std::pow (base, -dy)); // dragging up narrows
    }
    else
    {
        node.freq = xToFrequency (e.position.x, plot);

        if (node.type != EqNodeType::lowCut)
            node.gain = yToGain (e.position.y, plot);
    }

    if (! dragChanged)
        beginNodeGesture (dragNode, node.type);

    dragChanged = true;
    processor.setEqNode (dragNode, node, true);
    repaint();
}

void SpectralAnalyzerView::mouseUp (const juce::MouseEvent&)
{
    endNodeGesture();

    if (dragNode >= 0 && dragChanged)
        pushUndoEntry();

    dragNode = -1;
    dragMode = NodeHandle::none;
    dragChanged = false;
    repaint();
}

void SpectralAnalyzerView::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Only a left double-click that found nothing to press may reset or add: a right
    // double-click deletes with its first press, and a double-click on a badge has already
    // acted twice as a button. JUCE sends this again for a third and fourth click in a row:
    // those neither add nor reset.
    if (! e.mods.isLeftButtonDown() || e.mods.isPopupMenu() || e.getNumberOfClicks() != 2)
        return;

    const auto plot = getPlotArea();
    const auto nearest = nearestNode (processor.eqNodes, e.position, pressRadius, plot);

    if (nearest >= 0)
    {
        auto node = processor.eqNodes[(size_t) nearest];
        node.gain = 0.0f;
        node.q = 1.2f;
        selectedNode = nearest;
        writeNodeAsGesture (nearest, node);
        pushUndoEntry();
        repaint();
        return;
    }

    if (handleHitInClick || ! isInsidePlot (e.position, plot))
        return;

    for (int i = 0; i < numEqNodes; ++i)
    {
        if (processor.eqNodes[(size_t) i].active)
            continue;

        // Written straight into the table: a node added by hand writes no parameter.
        processor.eqNodes[(size_t) i] = makeActiveEqNode (EqNodeType::bell, xToFrequency (e.position.x, plot),
                                                          yToGain (e.position.y, plot), 1.35f);
        processor.publishEqNodes();
        selectedNode = i;
        hoverNode = i;
        pushUndoEntry();
        repaint();
        return;
    }
}

void SpectralAnalyzerView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel is consumed in every case: it never scrolls a parent.
    auto index = nearestNode (processor.eqNodes, e.position, wheelRadius, getPlotArea());

    if (index < 0)
        index = selectedNode;

    if (! isValidIndex (index) || std::abs (wheel.deltaY) < 0.0001f || ! processor.eqNodes[(size_t) index].active)
        return;

    auto node = processor.eqNodes[(size_t) index];
    const auto k = processor.userSettings.precisionScrollQ ? 0.9f : 4.2f;
    node.q = juce::jlimit (0.3f, 8.0f, node.q * std::pow (1.22f, wheel.deltaY * k));
    selectedNode = index;
    writeNodeAsGesture (index, node);
    pushUndoEntry();
    repaint();
}
