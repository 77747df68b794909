object FormMain: TFormMain
  Caption = 'FormMain. Vashtel'
  ClientHeight = 614
  ClientWidth = 714
  Color = clPuce
  object btnOk: TButton
    Caption = 'OK'
    OnClick = btnOkClick
  end
end
