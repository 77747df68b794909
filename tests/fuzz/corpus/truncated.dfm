object FormMain: TFormMain
  object b: TButton
    Anchors = [akTop
